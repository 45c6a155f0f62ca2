// The countdown display: the text every frame, the warning look and pulse in the last
// minute, and no change exactly at the limit.
#include <gtest/gtest.h>

#include <memory>

#include "offers/TimerView.h"
#include "offers/TimersHandler.h"
#include "platform/anim/Tween.h"
#include "platform/core/Core.h"
#include "platform/storage/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Checks the countdown display against a real timers handler, with the remaining time mostly
// written in by hand. Each test makes a view, steps the engine and reads the caption's text and
// colour, the scale of the box and the number of live tweens. The limit is 60 seconds: below it
// the view is red and pulses, above it white and still.
constexpr Color kWhite = Color::White();
constexpr Color kRed = Color(1.f, 0.f, 0.f, 1.f);

// Compares exactly, so a colour part-way between white and red passes for neither.
bool Same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class TimerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.OpenInMemory();
        // In place before the handler is made and until the engine is gone, so both its start and
        // its end find the settings.
        Settings::SetCurrent(&settings);
        handler = GameObject::Create("Timers")->AddComponent<TimersHandler>();
    }
    void TearDown() override {
        engine.reset();
        Settings::SetCurrent(nullptr);
    }
    // A view as a lobby button carries it: a caption inside a pulsing element.
    TimerView* MakeView(bool active = true) {
        BuildScope scope;
        GameObject* box = GameObject::Create("TimerBox");
        RectTransform::Of(*box);
        GameObject* label = GameObject::Create("Time", &box->transform());
        text = label->AddComponent<Text>();
        view = box->AddComponent<TimerView>();
        view->_timerType = TimerType::PvpArena;
        view->_timerText = text;
        // The pulsing element is the view's own box, which is why Scale() can read the view's
        // transform.
        view->_timer = RectTransform::Of(*box);
        view->_whiteColor.color = kWhite;
        view->_redColor.color = kRed;
        box->SetActive(active);
        return view;
    }
    float Scale() const { return view->transform().localScale().x; }
    // Sets the time without starting the countdown, so the value holds still while frames pass.
    // The test at exactly 60 seconds depends on this.
    void SetRemaining(float s) { handler->PvPTimer.TimeRemainingSeconds = s; }

    Settings settings;
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    TimersHandler* handler = nullptr;
    TimerView* view = nullptr;
    Text* text = nullptr;
};

TEST_F(TimerViewTest, WritesTheRemainingTimeEveryFrame) {
    handler->InitNewPvpArenaTimer([] {});
    MakeView();
    engine->Tick(1 / 60.f);
    // One tick off 600 seconds leaves about 599.98, and the part second is dropped. After 75 more,
    // 524.98 is left, which reads 08:44.
    EXPECT_EQ(text->text, "09:59");
    engine->RunFor(75.0, 0.25f);
    EXPECT_EQ(text->text, "08:44");
}

TEST_F(TimerViewTest, LastMinuteTurnsRedAndPulsesThenBackAboveRestoresTheNormalLook) {
    SetRemaining(61.f);
    MakeView();
    engine->RunFor(0.5);
    EXPECT_TRUE(Same(text->color, kWhite));
    EXPECT_FALSE(view->_isTweening);
    EXPECT_FLOAT_EQ(Scale(), 1.f);

    SetRemaining(59.f);
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(Same(text->color, kRed));
    EXPECT_EQ(view->_currentTextColor, 1);
    EXPECT_TRUE(view->_isTweening);
    // The two checks catch the pulse on its way out and on its way back, so these times depend on
    // the length of the swing.
    engine->RunFor(0.3);
    EXPECT_GT(Scale(), 1.1f) << "pulsing towards 1.2";
    engine->RunFor(0.3);
    EXPECT_LT(Scale(), 1.1f) << "and back";
    EXPECT_EQ(Tween::ActiveCount(), 1) << "one pulse, not one per frame";

    SetRemaining(600.f);
    engine->Tick(1 / 60.f);
    EXPECT_TRUE(Same(text->color, kWhite));
    EXPECT_EQ(view->_currentTextColor, 0);
    EXPECT_FALSE(view->_isTweening);
    // The scale must return to 1 in the same tick, not stay where the pulse left it.
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TimerViewTest, ExactlyAtTheLimitKeepsTheCurrentLook) {
    // Starts at 70 or 50 to set the look, then moves to exactly 60, which must count as neither
    // above nor below the limit.
    struct Case {
        const char* name;
        float before;
        bool red;
    } cases[] = {{"normal stays normal", 70.f, false}, {"warning stays warning", 50.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetRemaining(c.before);
        MakeView();
        engine->Tick(1 / 60.f);
        SetRemaining(60.f);
        engine->RunFor(0.5);
        EXPECT_EQ(view->_currentTextColor, c.red ? 1 : 0);
        EXPECT_TRUE(Same(text->color, c.red ? kRed : kWhite));
        EXPECT_EQ(view->_isTweening, c.red);
        // Ends this view's pulse before the next case makes its own view.
        view->gameObject().SetActive(false);
    }
}

TEST_F(TimerViewTest, EnablingInTheLastMinuteWarnsAtOnceAndDisablingStopsThePulse) {
    SetRemaining(30.f);
    MakeView(false);
    EXPECT_TRUE(Same(text->color, Color::White()));
    view->gameObject().SetActive(true);
    EXPECT_TRUE(Same(text->color, kRed)) << "before the first frame";
    EXPECT_TRUE(view->_isTweening);
    engine->RunFor(0.2);
    // Makes sure the box has really grown, or the return to 1 below would prove nothing.
    ASSERT_GT(Scale(), 1.f);

    view->gameObject().SetActive(false);
    EXPECT_FALSE(view->_isTweening);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TimerViewTest, ViewMadeBeforeTheHandlerFindsItLater) {
    Destroy(&handler->gameObject());
    // Lets the destruction take effect before the view is made.
    engine->Tick(1 / 60.f);
    LogCapture log;
    MakeView();
    engine->StepFrames(3);
    // Three frames without a handler give one message, not one for each frame.
    EXPECT_EQ(log.Count("no timers handler"), 1);

    handler = GameObject::Create("Timers")->AddComponent<TimersHandler>();
    // Goes through the handler pointer, so the new handler must be stored first. 125 seconds is
    // two minutes and five seconds.
    SetRemaining(125.f);
    engine->Tick(1 / 60.f);
    EXPECT_EQ(text->text, "02:05");
}

}  // namespace
