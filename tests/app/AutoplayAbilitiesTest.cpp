// The autoplay bot in a level where Shoot and Throw were taken: it taps the buttons as a
// player would, whenever an opponent is in range and the button works, and still wins.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "abilities/AbilityControll.h"
#include "abilities/AbilityCoolDown.h"
#include "app/Autoplay.h"
#include "content/GameConfig.h"
#include "contracts/ActivAbility.h"
#include "level/RoomControll.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace {

// One row of the parameter table. The same two flags choose what is activated before the bot
// starts and which buttons must have been tapped by the end; `dash` goes with Special::Throw.
struct TakenCase {
    const char* label;
    bool shoot;
    bool dash;
};

class AutoplayAbilitiesTest : public GameFixture, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(AutoplayAbilitiesTest, BotUsesTheTakenAbilitiesAndWins) {
    const TakenCase c = GetParam();
    engine->GetSystem<PhysicsWorld>();
    engine->GetSystem<NavMeshSystem>();
    RegisterEmptyScenes();
    MakeGameData()->SetEnabled(false);
    RecordingCatalogue* catalogue = nullptr;
    {
        BuildScope scope;
        GameObject* keep = GameObject::Create("Catalogue");
        catalogue = keep->AddComponent<RecordingCatalogue>();
        // The counts are read after the level has loaded and been played, so the catalogue has to
        // outlive the scene it was made in.
        DontDestroyOnLoad(keep);
    }
    std::ifstream in(content::AssetsFolder() + "/levels/Level_1.txt");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(LoadTextLevel("Level_1", text.str()));
    Frame();

    // What the draw leaves behind when the abilities were taken.
    IAbilityManager& ability = *GameData::ins->ability;
    // Both timers are set in every row, "None" included, so the rows differ only in the Activate
    // calls below.
    ability.activAbility.timer_Shoot = 2.f;
    ability.activAbility.timer_Throw = 3.f;
    auto* controll = dynamic_cast<AbilityControll*>(ability.abilityControll.get());
    ASSERT_NE(controll, nullptr);
    Ability taken;
    if (c.shoot) {
        taken.special = Ability::Special::Shoot;
        controll->Activate(taken);
    }
    if (c.dash) {
        taken.special = Ability::Special::Throw;
        controll->Activate(taken);
    }

    AutoplaySystem& bot = engine->GetSystem<AutoplaySystem>();
    bot.Begin(1, {"Level_1"});
    // The assertion after this must stop the test: if no result came within 120 seconds,
    // results()[0] would index an empty list.
    const double took = TimeUntil([&] { return !bot.results().empty(); }, 120.0);
    ASSERT_GE(took, 0.0) << "the level was decided";
    EXPECT_EQ(bot.results()[0].outcome, "won");
    // Comparing against the flag checks both directions: in the "Throw" row Shoot must have no tap
    // at all and Throw at least one.
    EXPECT_EQ(catalogue->Count("ButtonAbilityUse(Shoot)") > 0, c.shoot);
    EXPECT_EQ(catalogue->Count("ButtonAbilityUse(Throw)") > 0, c.dash);
}

INSTANTIATE_TEST_SUITE_P(Taken, AutoplayAbilitiesTest,
                         ::testing::Values(TakenCase{"Shoot", true, false}, TakenCase{"Throw", false, true},
                                           TakenCase{"Both", true, true}, TakenCase{"None", false, false}),
                         [](const ::testing::TestParamInfo<TakenCase>& info) { return info.param.label; });

}  // namespace
