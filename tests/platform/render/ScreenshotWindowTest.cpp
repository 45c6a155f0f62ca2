// The window's events as the game receives them, on the screenshot tests' private
// display: SDL events pushed into the window's queue come out as Input state in the
// engine's screen pixels (origin bottom-left), as interface taps, and as the close request.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "ScreenshotDisplay.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"
#include "platform/window/Window.h"

namespace {

// Each test opens a hidden window beside a fresh engine, pushes hand-made SDL events and then runs
// Frame, which pumps the window before it ticks the engine. What the game sees is read afterwards
// from Input, from a button's listener or from a component. Input and Screen are static state that
// outlives a test, so the fixture resets Input on both sides of a test and Screen after it. Events
// must be pushed before the Frame that is to deliver them.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

class WindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // A skip returns from SetUp and the test body does not run, but TearDown still does, so it
        // has to cope with a null window and engine.
        if (!ScreenshotDisplay::Shared(why)) GTEST_SKIP() << why;
        WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.hidden = true;
        wo.vsync = false;
        window = Window::Open(wo, why);
        ASSERT_TRUE(window) << why;
        engine = std::make_unique<Engine>();
        engine->GetSystem<InputSystem>();
        Input::Reset();
        ASSERT_EQ(Screen::width, kWidth) << "the window sets the screen size";
        ASSERT_EQ(Screen::height, kHeight);
    }
    void TearDown() override {
        // The engine goes before the window it ran beside, the reverse of SetUp.
        engine.reset();
        window.reset();
        Input::Reset();
        Screen::Reset();
    }

    // Pumps the window and runs a frame, as the game loop does.
    void Frame() {
        // False would mean a close request, which no test that uses Frame sends.
        EXPECT_TRUE(window->PumpEvents());
        engine->Tick(1.f / 60.f);
    }
    // SDL copies the event into its queue, so a pointer to the parameter is enough and callers may
    // change and push the same struct again. SDL answers 1 only when the event was queued; 0 means
    // that a filter dropped it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Takes x and y as SDL does, in window pixels from the top left with y growing downwards.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        // Addresses the event to the window whose GL context is current, so the fixture's window
        // must be open by then.
        e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        Push(e);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
};

TEST_F(WindowEventsTest, MousePressLandsInScreenPixelsFromTheBottomLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 30, 80);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 30.f);
    // The y axis is flipped: 80 from the top of 480 is 400 from the bottom.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, static_cast<float>(kHeight - 80));
    Mouse(SDL_MOUSEBUTTONUP, 30, 80);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(WindowEventsTest, FingersBecomeTouchesWithSmallIdsAndKeysBecomeKeys) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    // SDL's finger ids can be large; the game is to see the first finger as 0.
    down.tfinger.fingerId = 987654321;
    // Finger positions are fractions of the window with y downwards: 0.5 and 0.25 become x = 135
    // and y = 480 * 0.75 = 360.
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    key.key.state = SDL_PRESSED;
    Push(key);
    key.key.keysym.scancode = SDL_SCANCODE_LEFT;
    Push(key);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(t.position.x, kWidth * 0.5f);
    EXPECT_FLOAT_EQ(t.position.y, kHeight * 0.75f);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a touch is not also a mouse press";

    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Push(up);
    key.type = SDL_KEYUP;
    key.key.state = SDL_RELEASED;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Push(key);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    // Only W was released, so the other key must stay held over the frame.
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
}

TEST_F(WindowEventsTest, PressAndReleaseOverAButtonTapIt) {
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    GameObject* buttonObj = GameObject::Create("Button", &canvasObj->transform());
    auto* rt = RectTransform::Of(*buttonObj);
    rt->SetSizeDelta({400.f, 200.f});
    buttonObj->AddComponent<Image>();
    int taps = 0;
    buttonObj->AddComponent<Button>()->onClick.AddListener([&] { ++taps; });
    engine->StepFrames(1);
    const Vector2 centre = rt->ScreenRect().center();
    // Turns the bottom-left y of ScreenRect back into the top-left y that Mouse expects.
    const int x = static_cast<int>(centre.x), y = kHeight - static_cast<int>(centre.y);
    // Press and release arrive in one pump, before the engine ticks, and must still count as a
    // tap.
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    Frame();
    EXPECT_EQ(taps, 1);
    // Released away from the button: no tap.
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    Mouse(SDL_MOUSEBUTTONUP, 2, 2);
    Frame();
    EXPECT_EQ(taps, 1);
}

// Keeps every call in order, so that a repeated or swapped notice shows as well as a lacking one.
struct PauseRecorder : Component {
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST_F(WindowEventsTest, PhoneBackButtonIsEscapeAndBackgroundPausesTheGame) {
    auto* recorder = GameObject::Create("Recorder")->AddComponent<PauseRecorder>();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    key.key.state = SDL_PRESSED;
    Push(key);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    for (Uint32 type : {SDL_APP_DIDENTERBACKGROUND, SDL_APP_WILLENTERFOREGROUND}) {
        SDL_Event e{};
        e.type = type;
        Push(e);
        Frame();
    }
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));
}

TEST_F(WindowEventsTest, ClosingTheWindowEndsThePump) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // Pumps directly, because Frame expects the pump to return true.
    EXPECT_FALSE(window->PumpEvents());
}

}  // namespace
