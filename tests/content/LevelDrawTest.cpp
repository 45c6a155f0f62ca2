// The ability draw as a level scene holds it: none on the first level (the level starts at
// once), the set of the completed levels from game.json after that, and a level without
// the game's data starting without one.
#include <gtest/gtest.h>

#include "abilities/AbilityButton.h"
#include "abilities/AbilityManager.h"
#include "abilities/FlyIcoAbility.h"
#include "content/LevelBuilder.h"
#include "enemies/InfoPlayerHPUI.h"
#include "level/RoomControll.h"
#include "lobby/CoinsEffect.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"

namespace {

class LevelDrawTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Debug::SetConsole(false);
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
        game = MakeGameData();
        game->SetEnabled(false);  // its start would load the first level
        std::string error;
        ASSERT_TRUE(content::ParseLevel("grid:\n#######\n#*e.b.#\n#.....#\n#..P..#\n###D###\n", "draw.txt",
                                        def, error))
            << error;
    }
    AbilityManager* Open(int completed, const content::GameConfig* withConfig) {
        game->countCloseLevels = completed;
        SceneManager::RegisterScene("Draw",
                                    [this, withConfig](Scene&) { content::BuildLevel(def, withConfig); });
        EXPECT_TRUE(engine->LoadSceneNow("Draw"));
        engine->StepFrames(2);
        DeclineTryMonsterOffer();
        return dynamic_cast<AbilityManager*>(GameData::ins->ability.get());
    }

    GameData* game = nullptr;
    content::LevelDef def;
};

TEST_F(LevelDrawTest, TheFirstLevelStartsAtOnceWithItsOverlay) {
    AbilityManager* draw = Open(0, &config);
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->isActive) << "the scene lets the first level start";
    EXPECT_FALSE(draw->abilityUI) << "no popup is built (or painted) for the first level";
    EXPECT_TRUE(draw->abilityButtons.empty());
    EXPECT_TRUE(draw->helpUI->activeSelf());
    EXPECT_TRUE(FindObjectOfType<FloatingJoystick>()->enabled());
}

TEST_F(LevelDrawTest, LaterLevelsOfferTheirSetFromTheGamesData) {
    AbilityManager* draw = Open(3, &config);
    ASSERT_NE(draw, nullptr);
    EXPECT_FALSE(draw->isActive);
    EXPECT_TRUE(draw->abilityUI->activeSelf());
    EXPECT_FALSE(draw->helpUI->activeSelf());
    EXPECT_FALSE(FindObjectOfType<FloatingJoystick>()->enabled()) << "taps on the popup steer nothing";
    const std::vector<Ability>& set = config.abilities.abilitiesRound[2].ability;
    ASSERT_EQ(draw->abilityButtons.size(), set.size());
    for (size_t j = 0; j < set.size(); ++j) {
        SCOPED_TRACE(j);
        const Ability& shown = draw->abilityButtons[j]->_useAbility;
        EXPECT_EQ(shown.special, set[j].special);
        EXPECT_EQ(shown.price, set[j].price);
        EXPECT_EQ(shown.priceCount, set[j].priceCount);
    }
    EXPECT_EQ(draw->CountAbility(), static_cast<int32_t>(config.abilities.catalogue.size()));
    // The monster's own bar is refreshed when play continues, and the passive icons fly to it.
    auto* bar = FindObjectOfType<InfoPlayerHPUI>(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(draw->infoPlayerHPUI.get(), bar);
    EXPECT_EQ(draw->abilityButtons[0]->flyIcoAbility->monsterPosition.get(), &bar->gameObject());
}

TEST_F(LevelDrawTest, WithoutTheGamesDataALaterLevelStartsWithoutTheDraw) {
    AbilityManager* draw = Open(3, nullptr);
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->isActive);
    EXPECT_FALSE(draw->abilityUI->activeSelf());
    EXPECT_TRUE(draw->helpUI->activeSelf());
    EXPECT_TRUE(FindObjectOfType<FloatingJoystick>()->enabled());
}

}  // namespace

namespace {

// The coin offer's 500 coins shower over the popup and land on its balance.
TEST_F(LevelDrawTest, CoinOfferShowersItsCoinsOntoThePopupsBalance) {
    AbilityManager* draw = Open(3, &config);
    ASSERT_NE(draw, nullptr);
    auto* shower = dynamic_cast<CoinsEffect*>(draw->coinsEffect.get());
    ASSERT_NE(shower, nullptr) << "the level gives the draw a coin shower";
    ASSERT_FALSE(shower->_coins.empty());
    ASSERT_TRUE(shower->_endPos);
    EXPECT_EQ(shower->_endPos->gameObject().name, "Coins");
    const int before = GameData::ins->coins;
    draw->AddCoins();
    EXPECT_EQ(GameData::ins->coins, before + 500);
    Run(0.3);
    EXPECT_TRUE(shower->_coins.front()->gameObject().activeSelf()) << "the shower is under way";
    Run(4.0);
    EXPECT_EQ(shower->_coinsCollected, static_cast<int32_t>(shower->_coins.size())) << "every coin landed";
}

}  // namespace

namespace {

// A level that ends before the first tap takes the "tap to start" hint away with it, so the
// end panel is not read through it.
TEST_F(LevelDrawTest, TheTapHintGoesWhenTheLevelEndsBeforeATap) {
    AbilityManager* draw = Open(0, &config);
    ASSERT_NE(draw, nullptr);
    ASSERT_TRUE(draw->helpUI->activeSelf());
    RoomControll* room = GameData::ins->roomControll.get();
    ASSERT_TRUE(room);
    room->GameOver("Water");
    engine->StepFrames(2);
    EXPECT_FALSE(draw->helpUI->activeSelf());
}

}  // namespace
