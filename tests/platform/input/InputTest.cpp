// Injected input reaches the game at the next frame, with Down/Up edges for one frame.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace {

// Drives an Engine one tick at a time and checks how injected key, touch and mouse events come out
// of the Input queries. The tests inject, tick and then assert, because an event is not visible
// until the next frame. Input is reached through static calls and so outlives a test, which is why
// SetUp resets it before the test body runs. The engine is a member, so each test gets its own.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        engine.GetSystem<InputSystem>();
    }
    Engine engine;
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::InjectKey(KeyCode::W, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "injection shows up at the next frame";
    engine.Tick(1 / 60.f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    engine.Tick(1 / 60.f);
    // Nothing was injected before this tick, so the Down edge is gone while the key still reads as
    // held.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    Input::InjectKey(KeyCode::W, false);
    engine.Tick(1 / 60.f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    Input::InjectTouch(3, TouchPhase::Began, {100, 200});
    engine.Tick(1 / 60.f);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    // With no new touch event in this frame, a finger that began in the last one turns Stationary.
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(3, TouchPhase::Moved, {130, 200});
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is taken from the position of the last event: 130 - 100 = 30 in x, and y has not
    // changed.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, 0));
    Input::InjectTouch(3, TouchPhase::Ended, {130, 200});
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is still listed for the frame that reports Ended and leaves the list on the
    // next tick.
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    Input::InjectMouseMove({10, 20});
    Input::InjectMouseButton(0, true);
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(7)) << "out-of-range buttons read as up";
    Input::InjectMouseButton(0, false);
    engine.Tick(1 / 60.f);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

}  // namespace
