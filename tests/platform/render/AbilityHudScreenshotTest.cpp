// The in-level ability controls as the screen shows them over the first level, read back
// under a private Xvfb display: Shoot cooling down (the dark radial fill over what is left
// of the cool-down, the seconds in the middle), Throw ready, the passive badges over the
// monster and the range ring on the floor around it.
//
// With MG_ABILITY_SHOTS set to a folder, the frame is also saved there as a PNG (that is
// how docs/level-shoot-cooldown.png is made).
#include <gtest/gtest.h>

#include <cmath>

#include "abilities/AbilityBall.h"
#include "abilities/AbilityControll.h"
#include "abilities/AbilityIcons.h"
#include "abilities/AbilityThrow.h"
#include "content/LevelBuilder.h"
#include "contracts/ActivAbility.h"
#include "level/Player.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class AbilityHudScreenshotTest : public ScreenFixture {
protected:
    AbilityHudScreenshotTest() : ScreenFixture("MG_ABILITY_SHOTS", kWidth, kHeight) {}
    void SetUp() override {
        ScreenFixture::SetUp();
        if (!Ready()) return;
        MakeHeldGameData();
        // Built with the game's data, as the game builds it: the monster in its skin, the
        // ball in the monster's colour.
        std::string error;
        ASSERT_TRUE(content::ParseLevel(ShippedLevelText("Level_1"), "Level_1.txt", level, error)) << error;
        SceneManager::RegisterScene("Level_1", [this](Scene&) { content::BuildLevel(level, &config); });
        ASSERT_TRUE(engine->LoadSceneNow("Level_1"));
        engine->StepFrames(2);
    }

    // On a round control: `fraction` of its rectangle's half-width out from the centre, at
    // `degrees` clockwise from the top. The white rim lies from 0.8 to 0.9 of it, the face inside.
    Rgb OnDisc(const Rect& r, float fraction, float degrees) const {
        const float a = degrees * Mathf::Deg2Rad;
        const float radius = r.width * 0.5f * fraction;
        return At(r.x + r.width * 0.5f + std::sin(a) * radius, r.y + r.height * 0.5f + std::cos(a) * radius);
    }
    static int Brightness(const Rgb& c) { return c.r + c.g + c.b; }
};

TEST_F(AbilityHudScreenshotTest, ShootCoolingDownBesideAReadyThrowOverTheFirstLevel) {
    // What the draw leaves behind when Shoot, Throw, Damage and Health were taken.
    IAbilityManager& ability = *GameData::ins->ability;
    ability.activAbility.timer_Shoot = 5.f;
    ability.activAbility.timer_Throw = 4.f;
    auto* controll = dynamic_cast<AbilityControll*>(ability.abilityControll.get());
    ASSERT_NE(controll, nullptr);
    for (Ability::Special kind : {Ability::Special::Damage, Ability::Special::Shoot, Ability::Special::Health,
                                  Ability::Special::Throw}) {
        Ability a;
        a.special = kind;
        controll->Activate(a);
    }
    engine->StepFrames(2);
    auto* shoot = controll->buttonBall->GetComponent<AbilityBall>();
    auto* dash = controll->buttonThrow->GetComponent<AbilityThrow>();
    ASSERT_TRUE(shoot->button->IsInteractable()) << "the first level's enemies stand within 8";
    ASSERT_TRUE(shoot->button->Press());
    engine->RunFor(1.5);
    ASSERT_EQ(shoot->textTimer->text, "3.5");
    Draw();
    Save("level-shoot-cooldown.png");

    const Rect shootRect = RectTransform::Of(shoot->gameObject())->ScreenRect();
    const Rect dashRect = RectTransform::Of(dash->gameObject())->ScreenRect();
    EXPECT_GT(shootRect.x, kWidth * 0.6f) << "at the right";
    EXPECT_LT(dashRect.yMax(), kHeight * 0.4f) << "in the lower part of the screen";
    EXPECT_GT(shootRect.y, dashRect.yMax()) << "Shoot above Throw";
    EXPECT_GT(shootRect.width, 90.f) << "big enough for a thumb";

    const Rgb face = ToRgb(AbilityIcons::Tint(Ability::Special::Shoot));
    // 70% of the cool-down is left: the dark fill runs clockwise from the top to about 8
    // o'clock; the last part before the top is the face's own colour.
    const Rgb cooled = OnDisc(shootRect, 0.7f, 330.f);
    const Rgb cooling = OnDisc(shootRect, 0.7f, 90.f);
    EXPECT_TRUE(Near(face, cooled, 40)) << "the part of the cool-down already over";
    EXPECT_LT(Brightness(cooling), Brightness(cooled) / 2) << "the dark fill over what is left";
    EXPECT_TRUE(Near(face, OnDisc(dashRect, 0.7f, 90.f), 40)) << "Throw is ready: no fill";
    EXPECT_TRUE(Near({255, 255, 255}, OnDisc(dashRect, 0.85f, 0.f), 40)) << "the white rim";

    // The range ring lies on the floor 8 units out from the monster.
    Player* monster = GameData::ins->player.get();
    ASSERT_TRUE(monster->radiusVisible && monster->radiusVisible->activeSelf());
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 centre = monster->transform().position();
    const Vector3 onRing = camera->WorldToScreenPoint(centre + Vector3(-8.f + 0.07f, 0.04f, 0.f));
    const Vector3 inside = camera->WorldToScreenPoint(centre + Vector3(-6.5f, 0.04f, 0.f));
    EXPECT_GT(Brightness(At(onRing.x, onRing.y)), Brightness(At(inside.x, inside.y)) + 20)
        << "the ring is lighter than the floor inside it";
}

}  // namespace
