// The ad network's house ads as the screen shows them, read back under a private Xvfb
// display: the full-screen rewarded video over a level (dark backdrop, the rounded card
// with its picture and its call to action, the countdown and the close control), and the
// banner strip at the top or bottom edge in its background colour.
//
// With MG_AD_SHOTS set to a folder, the frames are also saved there as PNGs (that is how
// docs/house-rewarded-ad.png and docs/banner.png are made).
#include <gtest/gtest.h>

#include "platform/render/Render.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "platform/ui/UI.h"
#include "support/ScreenFixture.h"
#include "support/TestSupport.h"

namespace {

// The size of the docs' screenshots, the game's default window.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class HouseAdScreenshotTest : public ScreenFixture {
protected:
    HouseAdScreenshotTest() : ScreenFixture("MG_AD_SHOTS", kWidth, kHeight) {}
    void SetUp() override {
        ScreenFixture::SetUp();
        if (!Ready()) return;
        MakeHeldGameData();
        ASSERT_TRUE(LoadTextLevel("Level_1", ShippedLevelText("Level_1")));

        net = &engine->GetSystem<DesktopAdNetwork>();
        AdNetworkSettings s;
        s.fillPercent = 100.0;
        net->SetSettings(s);
        net->SetSeed(3);
        engine->StepFrames(2);
    }

    static bool Dark(const Rgb& c) { return c.r < 45 && c.g < 45 && c.b < 60; }

    DesktopAdNetwork* net = nullptr;
};

TEST_F(HouseAdScreenshotTest, RewardedHouseAdCoversTheLevel) {
    Draw();
    const Rgb levelBefore = At(kWidth * 0.5f, kHeight * 0.2f);
    EXPECT_FALSE(Dark(levelBefore)) << "the level's floor shows before the ad";

    net->LoadRewardedAd("rewarded");
    engine->RunFor(1.1);
    ASSERT_TRUE(net->IsRewardedAdReady("rewarded"));
    net->ShowRewardedAd("rewarded", "double_coins");
    engine->RunFor(2.5);
    HouseAdView* view = net->fullscreenView();
    ASSERT_TRUE(view && view->isOpen())
        << "a drawing engine has a player watching: the ad waits for the close";
    Draw();
    Save("house-rewarded-ad.png");

    const Rect panel = view->panel->ScreenRect();
    const Rect hero = view->hero->ScreenRect();
    const Rect action = RectTransform::Of(view->actionButton->gameObject())->ScreenRect();
    const Rect close = RectTransform::Of(view->closeButton->gameObject())->ScreenRect();
    const Rect pill = view->countdown->rectTransform().ScreenRect();
    EXPECT_TRUE(Dark(At(kWidth * 0.5f, panel.y * 0.5f))) << "the backdrop darkens the level below the card";
    EXPECT_TRUE(Dark(At(panel.x * 0.5f, kHeight * 0.5f))) << "and beside it";
    EXPECT_TRUE(Near({255, 255, 255}, In(panel, 0.03f, 0.25f), 2)) << "the white card";
    EXPECT_TRUE(Dark(At(panel.x + 2.f, panel.yMax() - 2.f)))
        << "its corners are round: the very corner is backdrop";
    EXPECT_TRUE(Dark(At(panel.x + 2.f, panel.y + 2.f)));
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x4a7dff)), In(hero, 0.04f, 0.5f), 2))
        << "the picture's sky at the top";
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x22c55e)), In(action, 0.08f, 0.5f), 2)) << "the green call to action";
    EXPECT_GT(action.width, kWidth * 0.6f) << "a big main button";
    EXPECT_LT(action.yMax(), panel.y + panel.height * 0.3f) << "at the foot of the card";
    // The close control: a dark disc at the top right, its X white in the middle.
    EXPECT_GT(close.x, kWidth * 0.75f);
    EXPECT_GT(close.y, kHeight * 0.85f);
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x2a2838)), In(close, 0.5f, 0.85f), 3));
    EXPECT_TRUE(Near({255, 255, 255}, In(close, 0.5f, 0.5f), 40)) << "the X";
    EXPECT_EQ(view->countdown->text, "Reward in 8 s");
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x2a2838)), In(pill, 0.03f, 0.5f), 3))
        << "the countdown at the top left";
    EXPECT_LT(pill.xMax(), kWidth * 0.5f);
}

struct BannerShotCase {
    const char* name;
    AdViewPosition position;
};

std::ostream& operator<<(std::ostream& os, const BannerShotCase& c) {
    return os << c.name;
}

class BannerScreenshotTest : public HouseAdScreenshotTest,
                             public ::testing::WithParamInterface<BannerShotCase> {};

INSTANTIATE_TEST_SUITE_P(Edges, BannerScreenshotTest,
                         ::testing::Values(BannerShotCase{"Bottom", AdViewPosition::BottomCenter},
                                           BannerShotCase{"Top", AdViewPosition::TopCenter}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(BannerScreenshotTest, BannerStripIsDrawnOnItsLayoutRectangle) {
    const BannerShotCase& c = GetParam();
    const Color background = Color::White();  // what the game's ad source asks for
    net->CreateBanner("banner", c.position);
    net->SetBannerBackgroundColor("banner", background);
    net->ShowBanner("banner");
    engine->RunFor(1.1);
    Draw();
    if (c.position == AdViewPosition::BottomCenter) Save("banner.png");

    const Rect r = net->GetBannerLayout("banner");
    const float h = net->GetAdaptiveBannerHeight(-1.f);
    EXPECT_EQ(h, 84.f) << "round(540 / 6.4)";
    EXPECT_EQ(r, (Rect{0.f, c.position == AdViewPosition::TopCenter ? kHeight - h : 0.f, float(kWidth), h}));
    // The background shows at both ends of the strip, right beside the play button and
    // left of the icon; the green play button and the icon's sky sit on it.
    EXPECT_TRUE(Near(ToRgb(background), At(r.xMax() - 4.f, r.y + 4.f), 2)) << "the strip's lower right";
    EXPECT_TRUE(Near(ToRgb(background), At(r.x + 4.f, r.yMax() - 4.f), 2)) << "its upper left";
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x22c55e)), At(r.xMax() - h * 0.25f - h * 0.2f, r.y + h * 0.35f), 2))
        << "the play button";
    EXPECT_TRUE(Near(ToRgb(Color::Hex(0x4a7dff)), At(r.x + h * 0.2f + 3.f, r.y + h * 0.5f), 2)) << "the icon";
    // Just past the strip the level shows, not the banner.
    const float beyond = c.position == AdViewPosition::TopCenter ? r.y - 3.f : r.yMax() + 3.f;
    EXPECT_FALSE(Near(ToRgb(background), At(r.xMax() - 4.f, beyond), 12))
        << "the strip is no taller than its layout";

    net->HideBanner("banner");
    engine->StepFrames(1);
    Draw();
    EXPECT_FALSE(Near(ToRgb(background), At(r.xMax() - 4.f, r.y + 4.f), 12))
        << "a hidden banner draws nothing";
}

}  // namespace
