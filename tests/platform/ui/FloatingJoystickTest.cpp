// The floating joystick: deflection from where the press began, keys on the desktop,
// and a deflection set in code that overrides the hands until cleared.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/RectTransform.h"

namespace {

// Each test gets a fresh engine and joystick, because gtest builds a new fixture object per test.
// Input is reached through static calls, so it is reset both before and after a test to keep a
// held touch or key from leaking into the next one. Tests inject input, step a frame so the stick
// can read it, then check the result.
class FloatingJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        engine.GetSystem<InputSystem>();
        stick = GameObject::Create("Joystick")->AddComponent<FloatingJoystick>();
        // With a range of 100, an offset in pixels reads directly as hundredths of full
        // deflection: 50 gives 0.5.
        stick->handleRange = 100.f;
        engine.Tick(1 / 60.f);
    }
    void TearDown() override { Input::Reset(); }
    void Frame() { engine.Tick(1 / 60.f); }

    Engine engine;
    FloatingJoystick* stick = nullptr;
};

// Compares each axis with a small tolerance, since values such as sqrt(0.5) are not exact in
// floating point.
void ExpectDirection(const FloatingJoystick& s, Vector2 expected, const char* what) {
    EXPECT_NEAR(s.Horizontal(), expected.x, 1e-4f) << what;
    EXPECT_NEAR(s.Vertical(), expected.y, 1e-4f) << what;
}

TEST_F(FloatingJoystickTest, TouchDragDeflectsFromWhereThePressBegan) {
    Input::InjectTouch(1, TouchPhase::Began, {500, 800});
    Frame();
    ExpectDirection(*stick, {0, 0}, "the press point is the centre");
    EXPECT_TRUE(stick->isPressed());

    Input::InjectTouch(1, TouchPhase::Moved, {550, 800});
    Frame();
    ExpectDirection(*stick, {0.5f, 0}, "half the range to the right");

    // The offset is still measured from (500, 800), not from the last move: (0, -300) is three
    // times the range and is cut to length 1.
    Input::InjectTouch(1, TouchPhase::Moved, {500, 500});
    Frame();
    ExpectDirection(*stick, {0, -1}, "beyond the range clamps to full deflection");

    // The offset (100, 100) is about 141 long, so both axes scale down to 0.7071. Clamping each
    // axis separately would give (1, 1) and fail here.
    Input::InjectTouch(1, TouchPhase::Moved, {600, 900});
    Frame();
    const float diag = std::sqrt(0.5f);
    ExpectDirection(*stick, {diag, diag}, "a diagonal never exceeds length 1");

    Input::InjectTouch(1, TouchPhase::Ended, {600, 900});
    Frame();
    ExpectDirection(*stick, {0, 0}, "letting go centres the stick");
    EXPECT_FALSE(stick->isPressed());
}

TEST_F(FloatingJoystickTest, MouseDragWorksLikeATouch) {
    // The pointer is placed before the button goes down, so the press starts at (200, 200) and the
    // later 75 pixels give 0.75.
    Input::InjectMouseMove({200, 200});
    Input::InjectMouseButton(0, true);
    Frame();
    Input::InjectMouseMove({200, 275});
    Frame();
    ExpectDirection(*stick, {0, 0.75f}, "three quarters up");
    Input::InjectMouseButton(0, false);
    Frame();
    ExpectDirection(*stick, {0, 0}, "released");
}

TEST_F(FloatingJoystickTest, KeysDeflectOnTheDesktop) {
    struct Case {
        std::vector<KeyCode> keys;
        Vector2 expected;
    };
    const float diag = std::sqrt(0.5f);
    // W with D sums to (1, 1) and is shortened to length 1, while A with D cancels out.
    const Case cases[] = {
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::DownArrow}, {0, -1}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::RightArrow}, {1, 0}},
        {{KeyCode::W, KeyCode::D}, {diag, diag}},
        {{KeyCode::A, KeyCode::D}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) Input::InjectKey(k, true);
        Frame();
        ExpectDirection(*stick, c.expected, "keys held");
        // Releasing the keys and stepping a frame keeps one case from adding to the next.
        for (KeyCode k : c.keys) Input::InjectKey(k, false);
        Frame();
        ExpectDirection(*stick, {0, 0}, "keys released");
    }
}

TEST_F(FloatingJoystickTest, SetDeflectionOverridesTheHandsUntilCleared) {
    // The length is 5, so the result is (3/5, 4/5). No frame runs before the check, so the value
    // must apply immediately.
    stick->SetDeflection({3.f, 4.f});
    ExpectDirection(*stick, {0.6f, 0.8f}, "clamped to length 1 at once");
    Input::InjectKey(KeyCode::A, true);
    Frame();
    ExpectDirection(*stick, {0.6f, 0.8f}, "keys do not override a set deflection");
    // A is still held from before, so the next frame steers left without new input.
    stick->ClearDeflection();
    Frame();
    ExpectDirection(*stick, {-1, 0}, "the hands steer again");
}

TEST_F(FloatingJoystickTest, DeadZoneSwallowsSmallDeflections) {
    stick->deadZone = 0.2f;
    Input::InjectTouch(1, TouchPhase::Began, {500, 500});
    Frame();
    Input::InjectTouch(1, TouchPhase::Moved, {510, 500});
    Frame();
    ExpectDirection(*stick, {0, 0}, "a tenth of the range is inside the dead zone");
    // 30 of 100 gives 0.3. Rescaling past the dead zone would give (0.3 - 0.2) / 0.8 = 0.125
    // instead.
    Input::InjectTouch(1, TouchPhase::Moved, {530, 500});
    Frame();
    ExpectDirection(*stick, {0.3f, 0}, "outside it the deflection is not rescaled");
}

TEST_F(FloatingJoystickTest, VisualsAppearAtThePressAndHideOnRelease) {
    auto* base = GameObject::Create("Base");
    auto* knob = GameObject::Create("Knob", &base->transform());
    stick->background = RectTransform::Of(*base);
    stick->handle = RectTransform::Of(*knob);
    // Starts hidden, so the later active check proves that the press showed it.
    base->SetActive(false);
    Input::InjectTouch(1, TouchPhase::Began, {300, 400});
    Frame();
    EXPECT_TRUE(base->activeSelf());
    EXPECT_EQ(Vector2(base->transform().position()), Vector2(300, 400));
    // The touch is 200 above the press, but the knob travels only 100, from 400 to 500.
    Input::InjectTouch(1, TouchPhase::Moved, {300, 600});
    Frame();
    EXPECT_EQ(Vector2(knob->transform().position()), Vector2(300, 500)) << "the knob stops at the range";
    Input::InjectTouch(1, TouchPhase::Ended, {300, 600});
    Frame();
    EXPECT_FALSE(base->activeSelf());
}

}  // namespace
