// Anchor, pivot and canvas-scale maths: where elements land on screen.
#include "UITestSupport.h"

namespace {

// ---------------------------------------------------------------- canvas scale

struct ScaleCase {
    const char* label;
    int width, height;
    // Weighs width against height: 0 follows the width alone, 1 the height alone.
    float match;
    float expected;
};

// The width and height ratios are blended by powers, not averaged. Twice as wide and half as tall
// gives sqrt(2 * 0.5) = 1, where a plain average would give 1.25. In the last case an unclamped
// match of 7 would yield 0.5 to the power -6, or 64, instead of 1.
TEST(CanvasScaleTest, ScaleFollowsScreenAgainstReferenceResolution) {
    const ScaleCase cases[] = {
        {"reference screen", 1080, 1920, 0.5f, 1.f},
        {"half size", 540, 960, 0.5f, 0.5f},
        {"double size", 2160, 3840, 0.5f, 2.f},
        {"taller phone, match width", 1080, 2340, 0.f, 1.f},
        {"taller phone, match height", 1080, 2340, 1.f, 2340.f / 1920.f},
        {"taller phone, halfway", 1080, 2340, 0.5f, std::sqrt(2340.f / 1920.f)},
        {"twice as wide, half as tall", 2160, 960, 0.5f, 1.f},
        {"match out of range is clamped", 540, 1920, 7.f, 1.f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(Canvas::ScaleFactorFor({float(c.width), float(c.height)}, {1080.f, 1920.f}, c.match),
                    c.expected, 1e-5f);
    }
}

TEST_F(UITest, CanvasCoversTheScreenAndFollowsAResize) {
    ExpectRectNear(canvas->rectTransform().ScreenRect(), {0.f, 0.f, 1080.f, 1920.f});
    EXPECT_NEAR(canvas->rectTransform().rect().width, 1080.f, 1e-3f);

    ASSERT_TRUE(Screen::SetSize(540, 960));
    // No frame has run since the resize, so the scale and the rectangle must be brought up to date
    // when they are read.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    ExpectRectNear(canvas->rectTransform().ScreenRect(), {0.f, 0.f, 540.f, 960.f});
    // The canvas keeps its reference size in interface units.
    EXPECT_NEAR(canvas->rectTransform().rect().width, 1080.f, 1e-3f);
}

TEST_F(UITest, BadReferenceResolutionIsReportedAndDrawsAtScaleOne) {
    // The capture has to exist before the bad value is used, as the error is logged on the way to
    // the scale factor.
    LogCapture logs;
    canvas->referenceResolution = {0.f, 1920.f};
    // A reference width of 0 would mean a division by zero, so the canvas falls back to 1. The log
    // must name both the field and the object.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "referenceResolution"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Canvas"));
}

TEST(ScreenTest, UnusableSizesAreRefusedAndTheOldSizeKept) {
    // Screen is global state, so the test resets it at both ends: here to start from 1080 x 1920,
    // and at the end so that other tests don't inherit its size.
    Screen::Reset();
    LogCapture logs;
    EXPECT_FALSE(Screen::SetSize(0, 1920));
    EXPECT_FALSE(Screen::SetSize(1080, -5));
    EXPECT_EQ(Screen::width, 1080);
    EXPECT_EQ(Screen::height, 1920);
    EXPECT_EQ(logs.Count("Screen.SetSize"), 2);

    // 2000 is wider than the 1080 screen, so this area is refused, while the next one ends at 80 +
    // 1740 = 1820 and fits.
    EXPECT_FALSE(Screen::SetSafeArea({0.f, 0.f, 2000.f, 1920.f}));
    EXPECT_TRUE(Screen::SetSafeArea({0.f, 80.f, 1080.f, 1740.f}));
    EXPECT_EQ(Screen::safeArea, Rect(0.f, 80.f, 1080.f, 1740.f));
    EXPECT_TRUE(Screen::SetSize(720, 1280));
    EXPECT_EQ(Screen::safeArea, Rect(0.f, 0.f, 720.f, 1280.f)) << "a new screen starts with all of it safe";
    Screen::Reset();
}

// ---------------------------------------------------------------- anchors and pivots

struct AnchorCase {
    const char* label;
    // In order: lower anchor, upper anchor, pivot, anchored position, size delta. Where the
    // anchors coincide the delta is the size itself; where they are apart it is added to the
    // distance between them.
    ElementDef def;
    Rect expected;  // on the 1080 x 1920 reference screen
};

// Two cases worked through. Upper-right corner: the pivot lands at (1080 - 10, 1920 - 20) = (1070,
// 1900), and taking off the size gives (970, 1850). Right edge: the height is 1920 - 200 = 1720
// and is centred at 960, so the bottom is at 100; the left side is 1080 - 20 - 80 = 980.
const AnchorCase kAnchorCases[] = {
    {"lower-left corner", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}},
    {"upper-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, {970, 1850, 100, 50}},
    {"upper-left corner, centred pivot",
     {{0, 1}, {0, 1}, {0.5f, 0.5f}, {60, -40}, {100, 50}},
     {10, 1855, 100, 50}},
    {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {490, 935, 100, 50}},
    {"centre anchors, pivot at the lower-left",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}},
     {540, 960, 100, 50}},
    {"centre anchors, pivot at the upper-right",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {0, 0}, {100, 50}},
     {440, 910, 100, 50}},
    {"stretched both ways with margins",
     {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}},
     {20, 30, 1040, 1860}},
    {"stretched both ways, shifted", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {0, 0}}, {5, -5, 1080, 1920}},
    {"stretched across, bottom pivot",
     {{0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-100, 200}},
     {50, 970, 980, 200}},
    {"left half, pivot at the upper-right", {{0, 0}, {0.5f, 1}, {1, 1}, {0, 0}, {0, 0}}, {0, 0, 540, 1920}},
    {"stretched down the right edge",
     {{1, 0}, {1, 1}, {1, 0.5f}, {-20, 0}, {80, -200}},
     {980, 100, 80, 1720}},
};

// A screen and the scale the canvas should have on it, by which the expected rectangles are
// multiplied.
struct ScreenCase {
    int width, height;
    float scale;
};

class AnchorTableTest : public UITest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AnchorTableTest, ElementsLandWhereAnchorsAndPivotPutThem) {
    const ScreenCase screen = GetParam();
    ASSERT_TRUE(Screen::SetSize(screen.width, screen.height));
    for (const AnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.label);
        RectTransform* rt = Element(c.label, c.def);
        const Rect& e = c.expected;
        // Screen rectangles are in pixels, so the table's reference values shrink with the canvas:
        // on the half-size screen {10, 20, 100, 50} becomes {5, 10, 50, 25}.
        ExpectRectNear(rt->ScreenRect(), {e.x * screen.scale, e.y * screen.scale, e.width * screen.scale,
                                          e.height * screen.scale});
        // The local rectangle is in interface units, whatever the screen.
        EXPECT_NEAR(rt->rect().width, e.width, 1e-3f);
        EXPECT_NEAR(rt->rect().height, e.height, 1e-3f);
        // The local rectangle is measured from the pivot, so its left edge is at 0 for a pivot at
        // the left and at -50 for a centred pivot on a width of 100.
        EXPECT_NEAR(rt->rect().x, -rt->pivot().x * e.width, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(ReferenceAndHalfScreen, AnchorTableTest,
                         ::testing::Values(ScreenCase{1080, 1920, 1.f}, ScreenCase{540, 960, 0.5f}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             // The name is joined from letters and digits only, because GoogleTest
                             // does not accept other punctuation in parameter names. It gives, for
                             // example, Screen1080x1920.
                             return "Screen" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// Three levels deep, each rectangle being worked out from the one above it, so a change at the top
// must reach the bottom.
TEST_F(UITest, NestedRectsMeasureFromTheirParent) {
    // A panel with a 50-unit margin; a badge pinned 10 units inside its lower-right corner.
    RectTransform* panel = Element("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
    // The panel's right edge is at 1030, so the badge spans 990 to 1020, and its bottom is 50 + 10
    // = 60.
    RectTransform* badge =
        Element("badge", panel->transform(), {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {30, 30}});
    RectTransform* fill = Element("fill", badge->transform(), {{0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
    ExpectRectNear(panel->ScreenRect(), {50, 50, 980, 1820});
    ExpectRectNear(badge->ScreenRect(), {990, 60, 30, 30});
    ExpectRectNear(fill->ScreenRect(), {990, 60, 15, 30});

    // Resizing the panel carries the badge with its anchor and leaves the badge's own values alone.
    panel->SetSizeDelta({-300, -100});
    // The panel is now 780 wide and centred, so its right edge is at 930 and the badge starts at
    // 930 - 10 - 30 = 890.
    ExpectRectNear(badge->ScreenRect(), {890, 60, 30, 30});
    EXPECT_EQ(badge->anchoredPosition(), Vector2(-10, 10));

    // A parent's scale scales the child's offset from the parent's pivot, and its size.
    panel->SetSizeDelta({-100, -100});
    panel->SetLocalScale({0.5f, 0.5f, 1.f});
    // The panel's pivot is at (540, 960), with the badge's corner 450 to the right of it and 900
    // below. Both distances are halved, as is the size of 30.
    ExpectRectNear(badge->ScreenRect(), {540 + 450 * 0.5f, 960 - 900 * 0.5f, 15, 15});

    // The screen changes: everything follows through the canvas.
    panel->SetLocalScale({1, 1, 1});
    ASSERT_TRUE(Screen::SetSize(540, 960));
    ExpectRectNear(badge->ScreenRect(), {495, 30, 15, 15});
}

TEST_F(UITest, PositionWrittenIntoTheTransformBecomesTheAnchoredPosition) {
    // The combat overlay places arrows and bars by screen position.
    RectTransform* arrow = Element("arrow", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {40, 40}});
    // Nothing runs a frame before the next check, so the written position must be taken over as
    // soon as the anchored position is read.
    arrow->transform().SetPosition({300.f, 500.f, 0.f});
    EXPECT_EQ(arrow->anchoredPosition(), Vector2(300.f, 500.f));
    ExpectRectNear(arrow->ScreenRect(), {280, 480, 40, 40});

    // And a later anchored move wins over the old transform position.
    arrow->SetAnchoredPosition({100.f, 100.f});
    EXPECT_NEAR(arrow->transform().position().x, 100.f, 1e-4f);

    // Under a half-size screen, world position is still screen pixels.
    ASSERT_TRUE(Screen::SetSize(540, 960));
    arrow->transform().SetPosition({300.f, 500.f, 0.f});
    // World positions are pixels and anchored ones interface units, so at scale 0.5 the pixel 300
    // is 300 / 0.5 = 600 units.
    EXPECT_NEAR(arrow->anchoredPosition().x, 600.f, 1e-3f);
    ExpectRectNear(arrow->ScreenRect(), {290, 490, 20, 20});
}

TEST_F(UITest, ReparentingKeepsAnchoredValuesOrWorldPlaceAsAsked) {
    RectTransform* left = Element("left", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200}});
    RectTransform* right = Element("right", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 200}});
    RectTransform* item =
        Element("item", left->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
    ExpectRectNear(item->ScreenRect(), {90, 90, 20, 20});

    // With false the anchored values stay and the place changes: the item is now centred in the
    // right box, at 1080 - 100 = 980, and starts 10 before that.
    item->transform().SetParent(&right->transform(), false);
    EXPECT_EQ(item->anchoredPosition(), Vector2(0, 0));
    ExpectRectNear(item->ScreenRect(), {1080 - 110, 1920 - 110, 20, 20});

    // With true the place stays and the anchored values change: from the left box's centre at 100
    // to the item's at 980 is 880.
    item->transform().SetParent(&left->transform(), true);
    ExpectRectNear(item->ScreenRect(), {1080 - 110, 1920 - 110, 20, 20});
    EXPECT_NEAR(item->anchoredPosition().x, 1080 - 100 - 100, 1e-3f);
}

TEST_F(UITest, AnchorsCanMoveWhileTheElementStaysPut) {
    // The coin shower re-anchors a coin to the counter's corner without a jump.
    RectTransform* area = Element("area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    RectTransform* coin =
        Element("coin", area->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, -80}, {50, 50}});
    const Rect before = coin->ScreenRect();
    // The anchor goes from the centre to the upper-right corner, 540 right and 960 up, so the same
    // amounts come off the anchored position to hold the coin still.
    coin->SetAnchorsKeepPlace({1, 1}, {1, 1});
    ExpectRectNear(coin->ScreenRect(), before);
    EXPECT_NEAR(coin->anchoredPosition().x, 120 - 540, 1e-3f);
    EXPECT_NEAR(coin->anchoredPosition().y, -80 - 960, 1e-3f);

    coin->SetAnchorsKeepPlace({0, 0}, {1, 1});
    ExpectRectNear(coin->ScreenRect(), before);
    // Stretched anchors span the area's 1080 units, so a coin 50 wide needs a size delta of 50 -
    // 1080 = -1030.
    EXPECT_NEAR(coin->sizeDelta().x, 50 - 1080, 1e-3f);
}

TEST_F(UITest, OffsetsMoveTheEdgesOfAStretchedElement) {
    RectTransform* bar = Element("bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100}});
    // The offsets are distances of the lower-left and upper-right corners from their anchors. The
    // bar runs from 30 to 1080 - 50 = 1030, and from 10 to 120 in height.
    bar->SetOffsetMin({30, 10});
    bar->SetOffsetMax({-50, 120});
    ExpectRectNear(bar->ScreenRect(), {30, 10, 1000, 110});
    EXPECT_NEAR(bar->offsetMin().x, 30, 1e-4f);
    EXPECT_NEAR(bar->offsetMax().y, 120, 1e-4f);
    // Asks for the final width, not a delta: with the anchors still 1080 apart the stored delta
    // has to become 500 - 1080 = -580.
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_NEAR(bar->rect().width, 500, 1e-4f);
}

TEST_F(UITest, HitTestFollowsRotationAndScale) {
    RectTransform* r = Element("r", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
    // The bar reaches 200 to each side of the centre but only 20 up and down, so 190 across is a
    // hit and 30 up is a miss until it is turned.
    EXPECT_TRUE(r->RectangleContainsScreenPoint({540 + 190, 960}));
    EXPECT_FALSE(r->RectangleContainsScreenPoint({540, 960 + 30}));
    r->transform().SetLocalEulerAngles({0, 0, 90});  // now a tall thin bar
    EXPECT_FALSE(r->RectangleContainsScreenPoint({540 + 190, 960}));
    EXPECT_TRUE(r->RectangleContainsScreenPoint({540, 960 + 190}));
    // The screen rectangle is the upright box around the turned element, so width and height have
    // changed places.
    ExpectRectNear(r->ScreenRect(), {520, 760, 40, 400});
    // A scale of zero can't be inverted to bring the point into local space, so even the exact
    // centre has to count as a miss.
    r->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(r->RectangleContainsScreenPoint({540, 960})) << "an element scaled to nothing is never hit";
}

TEST_F(UITest, NotANumberIsRefusedWithTheFieldNamed) {
    RectTransform* r = Element("broken", {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}});
    LogCapture logs;
    // One bad component refuses the whole vector. The usable 0 here and the 1 on the next line
    // must not be stored either, or the element would be left half changed.
    r->SetAnchoredPosition({std::nanf(""), 0.f});
    r->SetSizeDelta({1.f, INFINITY});
    EXPECT_EQ(r->anchoredPosition(), Vector2(5, 5));
    EXPECT_EQ(r->sizeDelta(), Vector2(10, 10));
    // The message must name the element as well as the field, so the faulty one can be found among
    // many.
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"broken\": anchoredPosition"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "\"broken\": sizeDelta"));
}

TEST_F(UITest, AnchoredPositionTweensMoveTheElement) {
    RectTransform* coin = Element("coin", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
    Tween::AnchorPos(*coin, {200.f, 100.f}, 0.5f).SetEase(Ease::Linear);
    // Runs past the half-second tween, so the checks see its end value and not a point on the way.
    engine.RunFor(1.0);
    EXPECT_NEAR(coin->anchoredPosition().x, 200.f, 1e-3f);
    ExpectRectNear(coin->ScreenRect(), {195, 95, 10, 10});
}

}  // namespace

namespace {

// The canvas must not be placed or scaled to the screen: its position, scale and size stay as set
// in the scene, and layout applies only to what is inside it.
TEST_F(UITest, WorldSpaceCanvasKeepsThePlaceItsBuilderGaveIt) {
    // A health bar over an enemy: a small canvas in the scene, not on the screen.
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->transform().SetPosition({5.f, 0.f, 3.f});
    GameObject* barObject;
    Canvas* bar;
    {
        BuildScope scope;  // the canvas wakes with its fields set
        barObject = GameObject::Create("HealthUI", &enemy->transform());
        barObject->transform().SetLocalPosition({0.f, 2.f, 0.f});
        barObject->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
        bar = barObject->AddComponent<Canvas>();
        bar->renderMode = RenderMode::WorldSpace;
    }
    // A world canvas has no screen to take its size from, so it is given one here for the
    // stretched line to fill.
    bar->rectTransform().SetSizeDelta({200.f, 40.f});
    RectTransform* line =
        Element("lineHP", barObject->transform(), {{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}});
    // Lays out explicitly first, since this is the step that could overwrite the canvas's own
    // place.
    UISystem::Get()->Layout();

    EXPECT_EQ(barObject->transform().localPosition(), Vector3(0.f, 2.f, 0.f));
    EXPECT_EQ(bar->rectTransform().anchoredPosition(), Vector2(0.f, 2.f));
    EXPECT_FLOAT_EQ(bar->scaleFactor(), 1.f);
    // Corner 0 is the lower left and corner 2 the upper right. In height the canvas reaches 20 *
    // 0.01 = 0.2 above its centre at 2.
    const auto corners = line->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 5.f - 1.f, 1e-4f);  // 200 units at 0.01 are 2 scene units wide
    EXPECT_NEAR(corners[2].x, 5.f + 1.f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 2.f + 0.2f, 1e-4f);
    EXPECT_NEAR(corners[0].z, 3.f, 1e-4f);
}

TEST_F(UITest, ElementsBuiltAsleepAreFoundAtOnceAndAnotherTakesARemovedOnesPlace) {
    // Screens are built inactive and woken later: their elements measure from their parents
    // before any of them wakes.
    RectTransform* screen = Element("screen", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Done before the panel and badge are created, so they are built under an inactive parent and
    // their sizes must still be right.
    screen->gameObject().SetActive(false);
    RectTransform* panel =
        Element("panel", screen->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}});
    RectTransform* badge =
        Element("badge", panel->transform(), {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    GameObject& panelObject = panel->gameObject();
    EXPECT_EQ(panelObject.layoutElement(), static_cast<Component*>(panel));
    // Half of the panel's 1080 - 100 = 980, and its full height of 1920 - 100.
    EXPECT_EQ(badge->size(), Vector2(490, 1820));

    // A second element on the same object takes the place of the first once that is removed,
    // and nothing does once both are.
    RectTransform* second = panelObject.AddComponent<RectTransform>();
    second->SetSizeDelta({300, 200});
    // The first element stays in charge while both exist, so the second one's size has no effect
    // yet.
    EXPECT_EQ(panelObject.layoutElement(), static_cast<Component*>(panel));
    Destroy(panel);
    // The checks come after a frame, once the removal has been carried out.
    engine.StepFrames(1);
    EXPECT_EQ(panelObject.layoutElement(), static_cast<Component*>(second));
    // The badge now measures from the second element: half of 300, and all of 200.
    EXPECT_EQ(badge->size(), Vector2(150, 200));
    Destroy(second);
    engine.StepFrames(1);
    EXPECT_EQ(panelObject.layoutElement(), nullptr);
    // With no element left on the parent there is nothing to stretch across, and the badge's size
    // delta is zero.
    EXPECT_EQ(badge->size(), Vector2(0, 0));

    // So it is for a fading group: removed, it no longer fades what lay below it.
    auto* group = screen->gameObject().AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    // The group counts although its object is still inactive, so a screen's fading can be read
    // before it is shown.
    EXPECT_FLOAT_EQ(CanvasGroup::StateAt(badge->gameObject()).alpha, 0.5f);
    Destroy(group);
    engine.StepFrames(1);
    EXPECT_FLOAT_EQ(CanvasGroup::StateAt(badge->gameObject()).alpha, 1.f);
    EXPECT_EQ(badge->gameObject().GetMarked<CanvasGroup>(), nullptr);
}

}  // namespace
