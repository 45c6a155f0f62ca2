// The ball against the game's own common enemy and in a level built from a level file:
// a hit that does not kill never knocks the enemy back, a kill leaves the body where it
// falls, and the level's builder gives the monster its ball, its ring and the controls.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "abilities/AbilityBall.h"
#include "abilities/AbilityControll.h"
#include "abilities/AbilityHud.h"
#include "abilities/Ball.h"
#include "contracts/ActivAbility.h"
#include "enemies/EnemyScene.h"
#include "enemies/RagdollControll.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace abilities_test {
namespace {

struct BallBlowCase {
    const char* label;
    bool fat;    // 4 health at the first level, else 2
    bool melee;  // the monster's own contact blow instead of the ball, for comparison
    bool killed;
};
std::ostream& operator<<(std::ostream& os, const BallBlowCase& c) {
    return os << c.label;
}

class BallEnemyTest : public enemies_test::EnemyScene, public ::testing::WithParamInterface<BallBlowCase> {
protected:
    void Build() {
        MakeLevel();
        MakeMonster({-4.f, 0.f, 0.f});
        BuildScope scope;
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform::Of(*canvas);
        hud = AbilityHud::Build(canvas->transform(), *monster, {Color::Green()});
    }
    AbilityHud::Parts hud;
};

TEST_P(BallEnemyTest, BallHitsLikeMeleeButNeverThrowsTheEnemyOrItsBody) {
    const BallBlowCase c = GetParam();
    Build();
    game->playerUnits[static_cast<size_t>(game->selectUnit)].damage_level = 1;
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f}, c.fat);
    Begin();
    const int32_t health = e->GetHealth();
    Rigidbody* hips = e->ragdollControll->TargetRigidbody();
    if (c.melee) {
        e->Damege(monster->DamageHit(), true, DamageSource::Player);
    } else {
        Ability shoot;
        shoot.special = Ability::Special::Shoot;
        hud.controll->Activate(shoot);
        Frame();
        Frame();
        ASSERT_TRUE(hud.shoot->button->Press());
        ASSERT_GE(TimeUntil([&] { return e->GetHealth() < health; }, 1.0), 0.0) << "the ball reached it";
    }
    EXPECT_EQ(e->GetHealth(), health - 2) << "damage_level 1 + 1";
    Run(0.1);
    if (c.killed) {
        EXPECT_FALSE(e->gameObject().activeSelf());
        const float thrown = std::hypot(hips->velocity().x, hips->velocity().z);
        if (c.melee)
            EXPECT_GT(thrown, 5.f) << "a melee kill throws the body";
        else
            EXPECT_LT(thrown, 1.f) << "a ball kill leaves the body where it falls";
    } else {
        EXPECT_EQ(e->IsKnockedBack(), c.melee);
        EXPECT_EQ(e->_rigidbody->isKinematic, !c.melee);
    }
}

INSTANTIATE_TEST_SUITE_P(Blows, BallEnemyTest,
                         ::testing::Values(BallBlowCase{"BallHit", true, false, false},
                                           BallBlowCase{"BallKill", false, false, true},
                                           BallBlowCase{"MeleeHit", true, true, false},
                                           BallBlowCase{"MeleeKill", false, true, true}),
                         [](const ::testing::TestParamInfo<BallBlowCase>& info) { return info.param.label; });

// The level builder, as the game runs it: the controls sit over the joystick and under the
// end-of-level panels, the ability manager knows them, and the monster carries its ball and ring.
class LevelAbilityHudTest : public GameFixture {};

TEST_F(LevelAbilityHudTest, TheBuiltLevelHasItsAbilityControlsBallAndRing) {
    MakeGameData()->SetEnabled(false);
    ASSERT_TRUE(
        LoadTextLevel("Level_1", "name: Level_1\ngrid:\n#######\n#*.e.*#\n#.....#\n#..P..#\n###D###\n"));
    Frame();
    auto* controll = FindObjectOfType<AbilityControll>();
    ASSERT_NE(controll, nullptr);
    ASSERT_TRUE(GameData::ins->ability);
    EXPECT_EQ(GameData::ins->ability->abilityControll.get(), controll);
    Player* player = GameData::ins->player.get();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->ball);
    EXPECT_FALSE(player->ball->activeSelf());
    EXPECT_EQ(player->ball->transform().parent(), &player->transform());
    ASSERT_TRUE(player->radiusVisible);
    EXPECT_FALSE(player->radiusVisible->activeSelf());
    RoomControll* room = GameData::ins->roomControll.get();
    ASSERT_NE(room, nullptr);
    Transform& hud = controll->transform();
    ASSERT_EQ(hud.parent(), room->WinLevel->transform().parent());
    EXPECT_LT(hud.GetSiblingIndex(), room->WinLevel->transform().GetSiblingIndex());
    EXPECT_LT(hud.GetSiblingIndex(), room->gameOverUI->transform().GetSiblingIndex());
    EXPECT_FALSE(controll->buttonBall->activeSelf());
    EXPECT_FALSE(controll->buttonThrow->activeSelf());
}

}  // namespace
}  // namespace abilities_test
