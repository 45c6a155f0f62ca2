// Every tap shows: a held button shrinks and darkens and springs back when let go, also in
// the paused menu; a button that takes no taps (the settled win panel's) stays dimmed.
#include "DebriefFixture.h"
#include "lobby/DebriefWidgets.h"

namespace lobby_test {
namespace {

class TapFeedbackTest : public DebriefFixture {
protected:
    static float Scale(Button& b) { return b.transform().localScale().x; }
    static float Shade(Button& b) { return b.GetComponent<TapFeedback>()->shade->GetAlpha(); }
    static Vector2 Centre(Button& b) { return RectTransform::Of(b.gameObject())->ScreenRect().center(); }
};

TEST_F(TapFeedbackTest, HeldButtonShrinksAndDarkensAndSpringsBack) {
    Load();
    GameObject* menu = GameObject::Find("LevelMenu");
    ASSERT_TRUE(menu);
    Button* gear = DebriefScreens::FindButton(*menu, DebriefScreens::MenuButton);
    ASSERT_TRUE(gear);
    UIEventSystem* events = UIEventSystem::Get();
    events->PointerDown(Centre(*gear));
    Run(0.2);
    EXPECT_NEAR(Scale(*gear), TapFeedback::PressedScale, 1e-3f);
    EXPECT_NEAR(Shade(*gear), TapFeedback::PressedShade, 1e-3f);
    ASSERT_EQ(events->PointerUp(Centre(*gear)), gear);
    // The menu pauses the game: the spring back runs on real time all the same.
    ASSERT_EQ(Time::timeScale(), 0.f);
    Run(0.5);
    EXPECT_NEAR(Scale(*gear), 1.f, 1e-3f);
    EXPECT_NEAR(Shade(*gear), 0.f, 1e-3f);

    Button* resume = DebriefScreens::FindButton(*menu, DebriefScreens::ResumeButton);
    ASSERT_TRUE(resume);
    events->PointerDown(Centre(*resume));
    Run(0.2);
    EXPECT_LT(Scale(*resume), 1.f) << "pressed in the paused menu";
}

TEST_F(TapFeedbackTest, SettledWinPanelDimsItsButtons) {
    OpenEverySkin();
    Load();
    Kill(2);
    ShowWin();
    Button* next = DebriefScreens::FindButton(*room->WinLevel, DebriefScreens::NextButton);
    ASSERT_TRUE(next);
    EXPECT_NEAR(Shade(*next), 0.f, 1e-3f);
    ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::ClaimButton));
    ads->Answer(RewardedVideoResult::Completed);
    Run(0.3);
    EXPECT_NEAR(Shade(*next), TapFeedback::DisabledShade, 1e-3f) << "the claimed win takes no more taps";
}

}  // namespace
}  // namespace lobby_test
