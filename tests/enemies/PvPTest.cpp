// PvP opponents in a test-built arena room: models up and down the monster list by their
// place in the room, never the player's own skin on the player's own monster, strikes
// between opponents credited by player name, and the player's label with the phone's flag.
#include <cstdlib>
#include <set>

#include "EnemyScene.h"
#include "content/OpponentCells.h"
#include "enemies/BossPrefabs.h"
#include "enemies/EnemyPVP.h"
#include "enemies/FlagNamePlayer.h"
#include "enemies/HealthUI.h"
#include "enemies/OverlayPrefabs.h"
#include "enemies/UnitSkin.h"
#include "platform/sdk/CountryFlags.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace enemies_test {
namespace {

// Tests build a room, place the monster and the opponents in it, and call Begin, which has to come
// after the placing because the checks then read the opponents from the room's enemy list. From
// there they drive the opponents by hand through health, targets and identities, and read the
// results from the opponents themselves and from the room's kill table. The label tests further
// down need no room: they swap the process's locale variable, build a label and run a frame or
// two.
class PvPTest : public EnemyScene {
protected:
    EnemyPVP* MakeBot(const Vector3& at, std::vector<MonsterLook> looks) {
        return Place(BossPrefabs::PvPBot(std::move(looks)), at)->GetComponent<EnemyPVP>();
    }
    // Keeps the first `count` looks, so a model's index in the opponent matches its index in the
    // config. A count above the configured number would pad the list with default-made looks.
    std::vector<MonsterLook> Looks(size_t count) {
        std::vector<MonsterLook> looks = content::MonsterLooks(&config);
        looks.resize(count);
        return looks;
    }
    // Gives -1 for a name that isn't listed, so a check against 0 also proves that the opponent is
    // on the leaderboard. The first match wins, so names within a test must differ.
    float KillsOf(const std::string& name) const {
        for (const auto& k : room->infoKillers)
            if (k.name == name) return k.countKills;
        return -1.f;
    }
    static PlayerInfo Identity(const std::string& name) { return PlayerInfo{name, "Nowhere", nullptr}; }
};

TEST_F(PvPTest, OpponentsTakeTheModelsUpAndDownTheMonsterList) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 15.f});
    for (int i = 0; i < 8; ++i) MakeBot({-14.f + 4.f * static_cast<float>(i), 0.f, 0.f}, Looks(6));
    Begin();
    ASSERT_EQ(room->enemies.size(), 8u);
    // Eight opponents share six models: the index climbs to 5, then turns back without repeating
    // it, so the seventh gets 4 and the eighth 3.
    const int32_t expected[] = {0, 1, 2, 3, 4, 5, 4, 3};
    for (size_t i = 0; i < room->enemies.size(); ++i) {
        auto* bot = dynamic_cast<EnemyPVP*>(room->enemies[i].get());
        ASSERT_NE(bot, nullptr);
        EXPECT_EQ(bot->numPvpMonster, expected[i]) << "opponent " << i;
        // Exactly one model may be active, the one numPvpMonster names.
        for (size_t m = 0; m < bot->boses.size(); ++m)
            EXPECT_EQ(bot->boses[m]->activeSelf(), static_cast<int32_t>(m) == expected[i]);
    }
}

TEST_F(PvPTest, TheOpponentWithThePlayersMonsterNeverWearsThePlayersSkin) {
    game->selectUnit = 0;
    // Model 0 is the player's selected monster, so skin 2 is the one that BuildPVPUnit(0) must
    // leave out.
    game->playerUnits[0].numSkin = 2;
    MakeLevel();
    MakeMonster({0.f, 0.f, 15.f});
    EnemyPVP* bot = MakeBot({0.f, 0.f, 0.f}, Looks(7));
    Begin();
    auto* skin = bot->boses[0]->GetComponent<UnitSkin>();
    std::set<int32_t> worn;
    // The skin is drawn at random, so one draw proves little. Sixty draws check the ban each time
    // and let the set, which drops repeats, gather every allowed skin.
    for (int draw = 0; draw < 60; ++draw) {
        bot->BuildPVPUnit(0);
        EXPECT_NE(skin->numSkin, 2);
        worn.insert(skin->numSkin);
    }
    EXPECT_EQ(worn.size(), config.monsters[0].skins.size() - 1) << "every other skin comes up";
    // Another monster's model takes any of its skins.
    std::set<int32_t> other;
    auto* otherSkin = bot->boses[1]->GetComponent<UnitSkin>();
    for (int draw = 0; draw < 60; ++draw) {
        bot->BuildPVPUnit(1);
        other.insert(otherSkin->numSkin);
    }
    EXPECT_EQ(other.size(), config.monsters[1].skins.size());
}

TEST_F(PvPTest, AnOpponentsBarGivesItARandomPlayerAndPutsItOnTheLeaderboard) {
    // The picker must be in place before the bar is built, since the bar takes the opponent's
    // identity from it.
    content::UseRandomPlayerIdentities();
    MakeLevel();
    MakeMonster({0.f, 0.f, 15.f});
    EnemyPVP* bot = MakeBot({0.f, 0.f, 0.f}, Looks(7));
    GameObject* bar = Instantiate(OverlayPrefabs::EnemyHealthBar(true), &bot->transform());
    Begin();
    // The picker is static and would carry over into later tests. Clearing it ahead of the
    // assertions means a failed ASSERT can't leave it set.
    HealthUI::identityPicker = nullptr;
    const PlayerInfo& who = bot->m_playerInfo;
    ASSERT_FALSE(who.playerName.empty());
    EXPECT_FALSE(who.countryName.empty());
    EXPECT_TRUE(who.countrySprite);
    EXPECT_EQ(bar->GetComponent<HealthUI>()->nameUnit->text, who.playerName);
    bool listed = false;
    for (const auto& k : room->infoKillers)
        if (k.name == who.playerName) listed = k.countKills == 0.f && k.flag == who.countrySprite;
    EXPECT_TRUE(listed) << "on the leaderboard with its flag and no kills";
}

TEST_F(PvPTest, OpponentsStrikeEachOtherAndKillsAreCreditedByName) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 15.f});
    EnemyPVP* alice = MakeBot({0.f, 0.f, 0.f}, Looks(7));
    EnemyPVP* bob = MakeBot({1.5f, 0.f, 0.f}, Looks(7));
    EnemyPVP* carol = MakeBot({-12.f, 0.f, -12.f}, Looks(7));
    Begin();
    alice->SetInfoUnit(Identity("Alice"));
    bob->SetInfoUnit(Identity("Bob"));
    carol->SetInfoUnit(Identity("Carol"));
    EXPECT_EQ(KillsOf("Alice"), 0.f) << "registered on the leaderboard with its identity";
    EXPECT_EQ(alice->Damage(), 1) << "the player's damage level 0, plus one";
    EXPECT_EQ(alice->GetHealth(), game->startHPMonster);

    // One hit point against Alice's damage of 1 makes her first strike fatal.
    bob->SetHealth(1);
    // The raw pointer can't be used once Bob is destroyed; the Ref turns false instead and can
    // still be tested.
    Ref<EnemyPVP> bobRef(bob);
    // Activation and target are set by hand, so the strike doesn't hang on a random choice. Bob
    // stands 1.5 units away, while Carol is far off in a corner.
    alice->isActivate = true;
    alice->target = &bob->gameObject();
    Frame();
    Frame();
    EXPECT_FALSE(bobRef) << "Alice's strike killed Bob";
    EXPECT_EQ(KillsOf("Alice"), 1.f);
    EXPECT_EQ(KillsOf("Bob"), 0.f);

    // The monster's own kill counts for "Player".
    carol->Damege(carol->GetHealth(), true, DamageSource::Player);
    EXPECT_EQ(KillsOf(DamageSource::Player), RoomControll::PlayerKillWeight);
}

TEST_F(PvPTest, EverySurvivedHitPushesTheOpponentAwayFromTheMonster) {
    MakeLevel();
    // The monster stands at z = -4 and the opponent at z = 0, so away from the monster means a
    // growing z.
    MakeMonster({0.f, 0.f, -4.f});
    EnemyPVP* bot = MakeBot({0.f, 0.f, 0.f}, Looks(7));
    Begin();
    // Five hit points less one leaves 4, so the opponent survives to be pushed.
    bot->SetHealth(5);
    const Vector3 before = bot->transform().position();
    // Dealt by another opponent, not the monster: the push is still away from the monster.
    bot->Damege(1, false, "Somebody");
    Run(0.5);
    EXPECT_EQ(bot->GetHealth(), 4);
    EXPECT_GT(bot->transform().position().z - before.z, 0.5f);
    Run(3.0);
    EXPECT_TRUE(bot->_rigidbody->isKinematic) << "the agent holds it again once it settles";
    EXPECT_TRUE(bot->navAgent->enabled());
}

TEST_F(PvPTest, WhileTheMonsterIsDeadItsBlowsMissAndOpponentsTargetOnlyEachOther) {
    MakeLevel();
    MakeMonster({0.f, 0.f, 10.f});
    EnemyPVP* a = MakeBot({0.f, 0.f, 0.f}, Looks(7));
    MakeBot({4.f, 0.f, 0.f}, Looks(7));
    Begin();
    // Health is written directly, so the monster counts as dead without taking a blow.
    monster->hp = 0;
    const int32_t health = a->GetHealth();
    a->Damege(1, true, DamageSource::Player);
    EXPECT_EQ(a->GetHealth(), health);
    // Many repeats, because a single random pick could miss a forbidden target by luck.
    for (int i = 0; i < 200; ++i) {
        a->FindTarget();
        EXPECT_NE(a->target.get(), &monster->gameObject());
        EXPECT_NE(a->target.get(), &a->gameObject());
    }
}

// ------------------------------------------------------------------ the player's label

class FlagNamePlayerTest : public EnemyScene {
protected:
    // The environment belongs to the whole process, so a changed locale would reach the tests that
    // follow.
    void TearDown() override {
        if (saved_)
            setenv("LC_ALL", saved_->c_str(), 1);
        else
            unsetenv("LC_ALL");
        EnemyScene::TearDown();
    }
    void SetLocale(const char* locale) {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* was = std::getenv("LC_ALL")) saved_ = was;
        setenv("LC_ALL", locale, 1);
    }
    FlagNamePlayer* MakeLabel(bool isUse) {
        BuildScope scope;
        GameObject* go = GameObject::Create("FlagNamePlayer");
        auto* label = go->AddComponent<FlagNamePlayer>();
        label->isUse = isUse;
        label->flag = GameObject::Create("Flag", &go->transform())->AddComponent<Image>();
        label->flag->sprite = sceneFlag;
        label->nameUser = GameObject::Create("Name", &go->transform())->AddComponent<Text>();
        return label;
    }
    // A known starting picture, which lets a test tell a flag left alone from one replaced.
    SpriteRef sceneFlag = MakeSprite("SceneFlag");
    std::optional<std::string> saved_;
};

TEST_F(FlagNamePlayerTest, TheLabelSaysYouUnderThePhonesFlag) {
    // A country found while LC_ALL is unset comes from another source, which might also override
    // the value set below.
    if (!CountryFlags::CountryOfLocale(CountryFlags::SystemLocale()).empty() && !std::getenv("LC_ALL"))
        GTEST_SKIP() << "the system's preferred locale is not taken from LC_ALL here";
    // The country is the part after the underscore: AT, not the language de.
    SetLocale("de_AT.UTF-8");
    FlagNamePlayer* label = MakeLabel(true);
    Frame();
    Frame();
    EXPECT_EQ(label->nameUser->text, "You");
    EXPECT_EQ(label->PlayerFlag(), CountryFlags::GetFlag("AT"));
}

TEST_F(FlagNamePlayerTest, WithoutALocationTheScenesFlagStays) {
    // The "C" locale names no country. If one is still found, the test skips, and TearDown still
    // restores the variable.
    SetLocale("C");
    if (!CountryFlags::CountryOfLocale(CountryFlags::SystemLocale()).empty())
        GTEST_SKIP() << "the system's preferred locale is not taken from LC_ALL here";
    LogCapture log;
    FlagNamePlayer* label = MakeLabel(true);
    Frame();
    Frame();
    EXPECT_EQ(label->PlayerFlag(), sceneFlag);
    EXPECT_TRUE(log.Contains(LogLevel::Error, FlagNamePlayer::NoLocationError));
}

TEST_F(FlagNamePlayerTest, AnUnusedLabelIsHidden) {
    FlagNamePlayer* label = MakeLabel(false);
    Frame();
    EXPECT_FALSE(label->gameObject().activeSelf());
    EXPECT_EQ(label->PlayerFlag(), sceneFlag);
}

}  // namespace
}  // namespace enemies_test
