// The PvP arena scene as the game builds it from its file: eight bots with players' names
// and flags (never two of one name), the player's own label, the arena's ability set as the
// third level, the fight's readings, and how a fight ends: the last bot down (whoever
// downed it) brings the win screen with the three best, the monster's death the defeat
// screen, and each goes back to the lobby as the arena was entered.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "abilities/AbilityButton.h"
#include "abilities/AbilityManager.h"
#include "content/ArenaScene.h"
#include "content/OpponentCells.h"
#include "enemies/EnemyPVP.h"
#include "enemies/FlagNamePlayer.h"
#include "enemies/HealthUI.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "lobby/DebriefScreens.h"
#include "offers/PvpFinishScreen.h"
#include "offers/PvpScreens.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/TestSupport.h"

namespace {

class ArenaSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Debug::SetConsole(false);
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
        game = MakeGameData();
        game->SetEnabled(false);  // its start would load a scene
        RegisterEmptyScenes();
        SceneManager::RegisterScene(GameData::ArenaScene, [this](Scene&) {
            loadedScenes.push_back(GameData::ArenaScene);
            content::BuildArenaScene(&config);
        });
        content::UseRandomPlayerIdentities();
    }
    void TearDown() override {
        HealthUI::identityPicker = nullptr;
        GameFixture::TearDown();
    }

    void EnterArena(int32_t completed) {
        game->countCloseLevels = completed;
        ASSERT_TRUE(engine->LoadSceneNow(GameData::ArenaScene));
        engine->StepFrames(2);
        room = GameData::ins->roomControll.get();
        ASSERT_TRUE(room);
    }
    std::vector<EnemyPVP*> Bots() const {
        std::vector<EnemyPVP*> bots;
        for (const Ref<IEnemy>& e : room->enemies)
            if (auto* bot = dynamic_cast<EnemyPVP*>(e.get())) bots.push_back(bot);
        return bots;
    }
    PvpFinishScreen* Screen(const Ref<GameObject>& panel) const {
        return panel ? panel->GetComponent<PvpFinishScreen>() : nullptr;
    }
    std::vector<std::string> Names(const PvpFinishScreen& screen) const {
        std::vector<std::string> names;
        for (const PVPCompetitorInfoDisplay& row : screen._competitorsInfoDisplay)
            names.push_back(row.Name->text);
        return names;
    }
    bool PressLobby(GameObject& panel) {
        Button* lobby = DebriefScreens::FindButton(panel, PvpScreens::LobbyButton);
        return lobby && lobby->Press();
    }

    GameData* game = nullptr;
    RoomControll* room = nullptr;
};

TEST_F(ArenaSceneTest, EightBotsCarryPlayersNamesAndFlagsAndThePlayerItsOwnLabel) {
    EnterArena(2);
    const std::vector<EnemyPVP*> bots = Bots();
    ASSERT_EQ(bots.size(), 8u);
    ASSERT_EQ(room->enemies.size(), 8u) << "the bots are all the room's opponents";
    std::set<std::string> names;
    for (EnemyPVP* bot : bots) {
        const PlayerInfo& who = bot->m_playerInfo;
        EXPECT_FALSE(who.playerName.empty());
        EXPECT_TRUE(who.countrySprite) << who.playerName;
        names.insert(who.playerName);
        auto* bar = bot->GetComponentInChildren<HealthUI>();
        ASSERT_TRUE(bar) << who.playerName;
        EXPECT_TRUE(bar->goFlag && bar->goFlag->activeInHierarchy()) << "the name and flag part shows";
        EXPECT_EQ(bar->nameUnit->text, who.playerName);
        EXPECT_EQ(bar->imgFlag->sprite, who.countrySprite);
        EXPECT_TRUE(bar->allTime) << "who the player fights stays in sight";
    }
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(room->infoKillers.size(), 9u) << "eight bots and the player on the kill table";

    Player* player = GameData::ins->player.get();
    ASSERT_TRUE(player);
    auto* label = player->GetComponentInChildren<FlagNamePlayer>();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->gameObject().activeInHierarchy());
    EXPECT_EQ(label->nameUser->text, "You");

    // The room's panels are the arena's end screens, hidden, with the player's flag at hand.
    PvpFinishScreen* win = Screen(room->WinLevel);
    PvpFinishScreen* defeat = Screen(room->gameOverUI);
    ASSERT_TRUE(dynamic_cast<PvpWinScreen*>(win));
    ASSERT_TRUE(dynamic_cast<PvpDefeatScreen*>(defeat));
    EXPECT_FALSE(room->WinLevel->activeSelf());
    EXPECT_FALSE(room->gameOverUI->activeSelf());
    EXPECT_EQ(win->_flagNamePlayer.get(), label);
    EXPECT_EQ(defeat->_flagNamePlayer.get(), label);
    EXPECT_EQ(win->_roomControll.get(), room);
    EXPECT_EQ(win->_competitorsInfoDisplay.size(), 3u);
}

TEST_F(ArenaSceneTest, NoTwoBotsOfOneArenaShareAName) {
    // Drawn independently, eight names from the picker's list repeat in about one arena of
    // five; two bots of one name would share one row of the kill table.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        EnterArena(4);
        std::set<std::string> names;
        for (EnemyPVP* bot : Bots()) names.insert(bot->m_playerInfo.playerName);
        EXPECT_EQ(names.size(), 8u);
        EXPECT_EQ(room->infoKillers.size(), 9u);
        for (const RoomControll::InfoKiller& row : room->infoKillers)
            EXPECT_EQ(row.countKills, 0.f) << row.name;
    }
}

TEST_F(ArenaSceneTest, AsTheThirdLevelTheDrawOffersTheArenasOwnSet) {
    EnterArena(2);
    auto* draw = dynamic_cast<AbilityManager*>(GameData::ins->ability.get());
    ASSERT_TRUE(draw);
    ASSERT_TRUE(draw->abilityUI && draw->abilityUI->activeInHierarchy());
    const std::vector<Ability>& special = config.abilities.abilitiesSpecial.ability;
    ASSERT_EQ(draw->abilityButtons.size(), special.size());
    for (size_t i = 0; i < special.size(); ++i)
        EXPECT_EQ(draw->abilityButtons[i]->_useAbility.special, special[i].special) << "offer " << i;
}

TEST_F(ArenaSceneTest, TheLastBotDownBringsTheWinScreenAndItsLobbyButtonPaysAndCountsTheLevel) {
    EnterArena(2);
    std::vector<EnemyPVP*> bots = Bots();
    ASSERT_EQ(bots.size(), 8u);
    const std::string rival = bots[0]->m_playerInfo.playerName;
    // The rival downs two bots, the monster the other five, the rival last of all.
    bots[1]->Damege(1000, false, rival);
    bots[2]->Damege(1000, false, rival);
    for (size_t i = 3; i < bots.size(); ++i) bots[i]->Damege(1000, true, RoomControll::PlayerName);
    engine->StepFrames(2);
    auto* readings = FindObjectOfType<ArenaReadings>();
    ASSERT_TRUE(readings);
    EXPECT_EQ(readings->kills->text, "5");
    EXPECT_EQ(readings->left->text, "1");
    EXPECT_EQ(readings->rank->text, "#1/9");
    EXPECT_FALSE(room->WinLevel->activeSelf()) << "one bot still stands";

    bots[0]->Damege(1000, true, RoomControll::PlayerName);
    Run(2.0);
    ASSERT_TRUE(room->WinLevel->activeSelf());
    EXPECT_FALSE(room->gameOverUI->activeSelf());
    PvpFinishScreen* win = Screen(room->WinLevel);
    EXPECT_EQ(Names(*win)[0], "YOU");
    EXPECT_EQ(win->_competitorsInfoDisplay[0].Kills->text, "x6");
    EXPECT_EQ(Names(*win)[1], rival);
    EXPECT_EQ(win->_competitorsInfoDisplay[1].Kills->text, "x2");

    const int32_t coins = game->coins;
    Run(3.5);
    ASSERT_TRUE(PressLobby(*room->WinLevel));
    EXPECT_EQ(game->coins, coins + PvpWinScreen::Reward);
    EXPECT_EQ(game->countCloseLevels, 3) << "the arena was the third level";
    Frame();
    EXPECT_EQ(loadedScenes.back(), GameData::MainMenuScene);
}

TEST_F(ArenaSceneTest, TheMonstersDeathBringsTheDefeatScreenAndTheBotsFightingOnCannotWin) {
    EnterArena(2);
    Player* player = GameData::ins->player.get();
    ASSERT_TRUE(player);
    player->Hit(1000, EnemyPVP::KillerName);
    Run(0.5);
    EXPECT_FALSE(room->gameOverUI->activeSelf()) << "a moment to see the monster fall";
    Run(1.0);
    ASSERT_TRUE(room->gameOverUI->activeSelf());
    // The bots fight on behind the screen; the last of them down wins nothing for anyone.
    std::vector<EnemyPVP*> bots = Bots();
    const std::string last = bots.back()->m_playerInfo.playerName;
    for (size_t i = 0; i + 1 < bots.size(); ++i) bots[i]->Damege(1000, false, last);
    Run(2.0);
    EXPECT_FALSE(room->WinLevel->activeSelf());
    PvpFinishScreen* defeat = Screen(room->gameOverUI);
    EXPECT_EQ(Names(*defeat)[2], "YOU") << "shown when the screen came up: the player, last of nine";

    const int32_t coins = game->coins;
    Run(2.0);
    ASSERT_TRUE(PressLobby(*room->gameOverUI));
    EXPECT_EQ(game->coins, coins);
    EXPECT_EQ(game->countCloseLevels, 2) << "the arena waits as the third level";
    Frame();
    EXPECT_EQ(loadedScenes.back(), GameData::MainMenuScene);
}

}  // namespace
