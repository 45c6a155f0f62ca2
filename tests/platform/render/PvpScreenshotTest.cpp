// The PvP arena's screens as the screen shows them, read back under a private Xvfb display:
// the win and defeat screens over the arena with the three best fighters (the player's row
// outlined), and the lobby's arena offer that opened by itself at a milestone, counting down
// to the free fight. Each is checked where it matters: the backdrop, the card, the ribbon's
// colour, the outline of the player's row, the main buttons.
//
// With MG_PVP_SHOTS set to a folder, the frames are also saved there as PNGs (that is how
// docs/pvp-win.png, docs/pvp-defeat.png and docs/pvp-offer.png are made).
#include <gtest/gtest.h>

#include "abilities/AbilityManager.h"
#include "content/ArenaScene.h"
#include "content/LobbyScene.h"
#include "content/OpponentCells.h"
#include "enemies/EnemyPVP.h"
#include "enemies/HealthUI.h"
#include "level/Player.h"
#include "level/RoomControll.h"
#include "lobby/DebriefScreens.h"
#include "lobby/ScreenKit.h"
#include "offers/PvpArenaOffer.h"
#include "offers/PvpArenaOfferView.h"
#include "offers/PvpFinishScreen.h"
#include "offers/PvpScreens.h"
#include "offers/TimersHandler.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class PvpScreenshotTest : public ScreenFixture {
protected:
    PvpScreenshotTest() : ScreenFixture("MG_PVP_SHOTS", kWidth, kHeight) {}
    void SetUp() override {
        ScreenFixture::SetUp();
        if (!Ready()) return;
        game = MakeHeldGameData();
        RegisterEmptyScenes();
        SceneManager::RegisterScene(GameData::ArenaScene,
                                    [this](Scene&) { content::BuildArenaScene(&config); });
        SceneManager::RegisterScene(GameData::MainMenuScene,
                                    [this](Scene&) { content::BuildLobbyScene(&config); });
        content::UseRandomPlayerIdentities();
        Random::InitState(7);
    }
    void TearDown() override {
        HealthUI::identityPicker = nullptr;
        ScreenFixture::TearDown();
    }

    // The arena as the third level, its draw passed over.
    void LoadArena() {
        game->countCloseLevels = 2;
        ASSERT_TRUE(engine->LoadSceneNow(GameData::ArenaScene));
        engine->StepFrames(2);
        room = GameData::ins->roomControll.get();
        ASSERT_TRUE(room);
        if (auto* draw = dynamic_cast<AbilityManager*>(GameData::ins->ability.get())) draw->Continue();
        engine->StepFrames(2);
        for (const Ref<IEnemy>& e : room->enemies)
            if (auto* bot = dynamic_cast<EnemyPVP*>(e.get())) bots.push_back(bot);
        ASSERT_EQ(bots.size(), 8u);
    }
    // A fight as its kill table would have it: bot 0 takes three, bot 1 one, the monster `mine`.
    void Fight(int mine) {
        const std::string rival = bots[0]->m_playerInfo.playerName, second = bots[1]->m_playerInfo.playerName;
        bots[2]->Damege(1000, false, rival);
        bots[3]->Damege(1000, false, rival);
        bots[4]->Damege(1000, false, rival);
        bots[5]->Damege(1000, false, second);
        for (int i = 0; i < mine; ++i)
            bots[static_cast<size_t>(6 + i)]->Damege(1000, true, RoomControll::PlayerName);
    }
    // The end screen's card, ribbon, the player's outlined row and its two buttons.
    void ExpectFinishScreen(GameObject& screen, const Rgb& ribbon, int playerRow, const Rgb& lobbyFace) {
        const Rect card = RectOf(Child(screen, "Card"));
        EXPECT_TRUE(Near(ToRgb(kit::Navy), In(card, 0.03f, 0.97f), 12)) << "the navy card";
        EXPECT_FALSE(Near(ToRgb(kit::Navy), At(card.x + 1.f, card.yMax() - 1.f), 12))
            << "its corners are round";
        EXPECT_TRUE(Near(ribbon, In(RectOf(Child(screen, "Card/Ribbon/Face")), 0.08f, 0.85f), 30))
            << "the ribbon";
        const std::string row = "Card/List/Place" + std::to_string(playerRow);
        const Rect outline = RectOf(Child(screen, row + "/Outline"));
        EXPECT_TRUE(Near(ToRgb(Color::Hex(0x7CF3A0)), In(outline, 0.5f, 0.02f), 30))
            << "the player's row outlined";
        for (int other = 1; other <= 3; ++other) {
            if (other == playerRow) continue;
            const Rect r = RectOf(Child(screen, "Card/List/Place" + std::to_string(other) + "/Outline"));
            EXPECT_FALSE(Near(ToRgb(Color::Hex(0x7CF3A0)), In(r, 0.5f, 0.02f), 30)) << "row " << other;
        }
        EXPECT_TRUE(
            Near(ToRgb(kit::Video), In(ButtonRect(screen, PvpScreens::FightAgainButton), 0.9f, 0.6f), 30))
            << "the violet FIGHT AGAIN video button";
        EXPECT_TRUE(Near(lobbyFace, In(ButtonRect(screen, PvpScreens::LobbyButton), 0.9f, 0.6f), 30))
            << "the lobby button, faded in";
    }

    GameData* game = nullptr;
    RoomControll* room = nullptr;
    std::vector<EnemyPVP*> bots;
    std::vector<std::uint8_t> pixels;
};

TEST_F(PvpScreenshotTest, TheWinScreenListsTheBestThreeWithThePlayerOutlined) {
    LoadArena();
    Fight(2);
    bots[0]->Damege(1000, true, RoomControll::PlayerName);
    bots[1]->Damege(1000, true, RoomControll::PlayerName);
    engine->RunFor(4.5);  // the win panel's wait, then the lobby button and the reward's count
    ASSERT_TRUE(room->WinLevel->activeSelf());
    Draw();
    Save("pvp-win.png");
    GameObject& win = *room->WinLevel;
    const Rgb backdrop = At(8.f, kHeight * 0.5f);
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 150) << "a dark backdrop over the arena";
    ExpectFinishScreen(win, ToRgb(kit::Gold), 1, ToRgb(kit::Green));
    const Text* reward = Child(win, "Card/Reward/Amount").GetComponent<Text>();
    EXPECT_EQ(reward->text, "+500") << "counted up";
}

TEST_F(PvpScreenshotTest, TheDefeatScreenKeepsThePlayerOnTheList) {
    LoadArena();
    Fight(0);
    GameData::ins->player->Hit(1000, EnemyPVP::KillerName);
    engine->RunFor(4.5);
    ASSERT_TRUE(room->gameOverUI->activeSelf());
    Draw();
    Save("pvp-defeat.png");
    GameObject& defeat = *room->gameOverUI;
    const Rgb backdrop = At(8.f, kHeight * 0.5f);
    EXPECT_TRUE(backdrop.r > backdrop.g + 40) << "a wine-red backdrop";
    // Outside the top three, the player takes the third row.
    ExpectFinishScreen(defeat, ToRgb(kit::Alert), 3, ToRgb(Color::Hex(0x64748B)));
}

TEST_F(PvpScreenshotTest, TheLobbyOfferOpensByItselfAtTheSixthLevelAndCountsDown) {
    {
        BuildScope scope;
        GameObject::Create("TimersHandler")->AddComponent<TimersHandler>();
        GameObject::Create("PvpArenaOffer")->AddComponent<PvpArenaOffer>();
    }
    engine->StepFrames(1);
    auto* offer = PvpArenaOffer::Current();
    ASSERT_TRUE(offer);
    offer->PvpArenaMode = PVPArenaMode::Timer;
    game->countCloseLevels = 6;
    ASSERT_TRUE(engine->LoadSceneNow(GameData::MainMenuScene));
    engine->RunFor(4.5);  // the close button has grown in; the banner would be up by now
    auto* view = FindObjectOfType<PvpArenaOfferView>();
    ASSERT_TRUE(view && view->_panelOpened);
    Draw();
    Save("pvp-offer.png");
    GameObject& panel = *view->_offerPanel;
    const Rgb backdrop = At(8.f, kHeight * 0.5f);
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 200) << "the lobby darkened behind the panel";
    EXPECT_TRUE(Near(ToRgb(kit::Navy), In(RectOf(Child(panel, "Card")), 0.03f, 0.97f), 12));
    EXPECT_TRUE(Near(ToRgb(kit::Video), In(ButtonRect(panel, PvpScreens::VideoButton), 0.9f, 0.6f), 30))
        << "the fight for a video while the countdown runs";
    EXPECT_FALSE(DebriefScreens::FindButton(panel, PvpScreens::PlayNowButton));
    EXPECT_TRUE(Near(ToRgb(kit::Alert), In(ButtonRect(panel, PvpScreens::CloseButton), 0.5f, 0.7f), 40))
        << "the red close button, grown in";
    EXPECT_EQ(view->_timeOfferPanel->text, "09:55");

    // Closed, the lobby shows its arena button with the countdown beside the monster.
    ASSERT_TRUE(DebriefScreens::FindButton(panel, PvpScreens::CloseButton)->Press());
    engine->RunFor(1.0);
    Draw();
    Save("pvp-lobby.png");
    const Rect button = RectOf(*view->_offerButton);
    EXPECT_GT(button.x, kWidth * 0.5f) << "at the right, beside the monster";
    EXPECT_GT(button.y, kHeight * 0.45f) << "in the upper half, clear of the upgrade panel";
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0xE8433A)),
                     In(RectOf(Child(*view->_offerButton, "Badge/Light")), 0.5f, 0.2f), 40))
        << "the red arena badge";
    EXPECT_EQ(view->_timeOfferButton->text, "09:54");
}

}  // namespace
