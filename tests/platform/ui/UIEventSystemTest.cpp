// Which control a tap reaches: canvas order, sibling order, and what lets it through.
#include "UITestSupport.h"

namespace {

// Taps buttons that overlap, nest or sit on different canvases, and checks both which Selectable
// the event system returns and whose click counter moved. AddButton builds a Button with an Image
// to catch the pointer and ties a counter to its onClick; Tap sends a press and a release at one
// point. The tests change sibling order, canvas groups, sorting orders or the screen size between
// taps. State carries over from one tap to the next within a test, so the order of steps and of
// table rows matters.
class TapTest : public UITest {
protected:
    // One button as the tests see it: its two components, which live on the game object, and the
    // number of clicks heard so far.
    struct Control {
        Button* button;
        Image* image;
        int clicks = 0;
    };

    // A 200 x 200 button centred at `at` (screen pixels on the reference screen).
    Control& AddButton(const std::string& name, Vector2 at, Transform* parent = nullptr) {
        Transform& p = parent ? *parent : canvasObject->transform();
        RectTransform* rt = Element(name, p, {{0, 0}, {0, 0}, {0.5f, 0.5f}, at, {200, 200}});
        // Under a parent the position is set once more through the transform, so that `at` names
        // the same point as it does for a button placed directly on the canvas.
        if (parent) rt->transform().SetPosition({at.x, at.y, 0.f});
        // Each Control has its own heap block because the listener below and the caller's
        // reference keep its address. A vector of plain Controls would move them when a second
        // button makes it grow.
        controls_.push_back(std::make_unique<Control>(
            Control{rt->gameObject().AddComponent<Button>(), rt->gameObject().AddComponent<Image>()}));
        Control* c = controls_.back().get();
        c->button->onClick.AddListener([c] { ++c->clicks; });
        return *c;
    }

    // Presses and releases at the same point with the default pointer. The result is what the
    // release reports: the control that was tapped, or null.
    Selectable* Tap(Vector2 p) {
        UIEventSystem* ev = UIEventSystem::Get();
        ev->PointerDown(p);
        return ev->PointerUp(p);
    }

    std::vector<std::unique_ptr<Control>> controls_;
};

// The buttons overlap: `under` spans 400 to 600 on both axes and `over` 450 to 650. So (520, 520)
// lies in both, (420, 420) only in `under`, and (900, 900) in neither.
TEST_F(TapTest, TopMostButtonTakesTheTap) {
    Control& under = AddButton("under", {500, 500});
    Control& over = AddButton("over", {550, 550});

    struct Case {
        const char* label;
        // Runs just before the row's tap and is not undone, so each row starts from what the rows
        // above it left behind.
        std::function<void()> change;
        Vector2 at;
        Control* expected;  // null: the tap reaches nothing
    };
    const Case cases[] = {
        {"the later sibling is on top", [] {}, {520, 520}, &over},
        {"outside the top one, the lower one is hit", [] {}, {420, 420}, &under},
        {"outside both, nothing", [] {}, {900, 900}, nullptr},
        {"moved to the last sibling, it comes on top",
         [&] { under.button->transform().SetAsLastSibling(); },
         {520, 520},
         &under},
        {"back behind", [&] { under.button->transform().SetAsFirstSibling(); }, {520, 520}, &over},
        {"a hidden button is skipped",
         [&] { over.button->gameObject().SetActive(false); },
         {520, 520},
         &under},
        {"shown again", [&] { over.button->gameObject().SetActive(true); }, {520, 520}, &over},
        {"a picture that lets the pointer through",
         [&] { over.image->raycastTarget = false; },
         {520, 520},
         &under},
        {"a disabled picture is not there",
         [&] {
             // The row before turned this off. It goes back on so that the disabled picture alone
             // explains why the tap falls through.
             over.image->raycastTarget = true;
             over.image->SetEnabled(false);
         },
         {520, 520},
         &under},
        {"a non-interactable button takes no tap but still covers the one below",
         [&] {
             // The picture must be back to catch the pointer; otherwise the tap would reach
             // `under` instead of stopping at the button that refuses it.
             over.image->SetEnabled(true);
             over.button->interactable = false;
         },
         {520, 520},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.change();
        // Cleared for each row, so the counts below belong to this row's single tap.
        under.clicks = over.clicks = 0;
        Selectable* hit = Tap(c.at);
        EXPECT_EQ(hit, c.expected ? c.expected->button : nullptr);
        EXPECT_EQ(under.clicks, c.expected == &under ? 1 : 0);
        EXPECT_EQ(over.clicks, c.expected == &over ? 1 : 0);
    }
}

TEST_F(TapTest, CanvasGroupsDecideWhatIsTappedAndWhatLetsThrough) {
    Control& under = AddButton("under", {500, 500});
    // Anchors from 0 to 1 with no size delta stretch the panel over the whole canvas. It gets no
    // picture of its own, so only the button inside it can catch the tap.
    RectTransform* panel = Element("panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    Control& over = AddButton("over", {550, 550}, &panel->transform());

    struct Case {
        const char* label;
        bool interactable, blocksRaycasts;
        Control* expected;
    };
    const Case cases[] = {
        {"an open group changes nothing", true, true, &over},
        {"a group that lets the pointer through reaches the button below", true, false, &under},
        {"a non-interactable group still covers what is below", false, true, nullptr},
        {"both off: the tap passes through", false, false, &under},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both flags are written for each row, so these rows do not depend on one another as those
        // of the previous table do.
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        under.clicks = over.clicks = 0;
        EXPECT_EQ(Tap({520, 520}), c.expected ? c.expected->button : nullptr);
        // The line above already names the control hit, so the sum only has to show one click in
        // total, or none.
        EXPECT_EQ(under.clicks + over.clicks, c.expected ? 1 : 0);
    }

    // A group lower down that ignores the ones above it is interactable again.
    group->interactable = false;
    group->blocksRaycasts = true;
    // The panel's group now covers but refuses, which gave a null tap in the table. The button's
    // own group has to cut that off for the tap to count.
    auto* own = over.button->gameObject().AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(Tap({520, 520}), over.button);
    own->SetEnabled(false);
    EXPECT_EQ(Tap({520, 520}), nullptr) << "a disabled group has no say";
}

// Both buttons lie on the same spot, so only the order of the two canvases can decide between
// them. The popup is created later, yet starts below because the first canvas is raised to 5.
TEST_F(TapTest, HigherSortingOrderCanvasIsOnTopWhateverTheHierarchy) {
    Control& low = AddButton("low", {500, 500});
    canvas->sortingOrder = 5;
    GameObject* popupObject = GameObject::Create("Popup");
    auto* popup = popupObject->AddComponent<Canvas>();
    Control& high = AddButton("high", {500, 500}, &popupObject->transform());

    EXPECT_EQ(Tap({500, 500}), low.button) << "the first canvas sorts above the later one by its order";
    popup->sortingOrder = 10;
    EXPECT_EQ(Tap({500, 500}), high.button);
    popup->sortingOrder = 5;
    EXPECT_EQ(Tap({500, 500}), high.button) << "equal orders: the later canvas in the hierarchy is on top";
    popup->SetEnabled(false);
    EXPECT_EQ(Tap({500, 500}), low.button) << "a disabled canvas shows and takes nothing";
}

// Both buttons share one spot. At first the nested canvas keeps its place among the siblings, so
// `after` wins; its sortingOrder of 1 is set together with overrideSorting, which lifts `inside`
// above the rest of the root canvas.
TEST_F(TapTest, NestedCanvasWithItsOwnOrderDrawsOverLaterSiblings) {
    RectTransform* holder = Element("holder", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* nested = holder->gameObject().AddComponent<Canvas>();
    Control& inside = AddButton("inside", {500, 500}, &holder->transform());
    Control& after = AddButton("after", {500, 500});
    EXPECT_EQ(Tap({500, 500}), after.button);
    nested->overrideSorting = true;
    nested->sortingOrder = 1;
    EXPECT_EQ(Tap({500, 500}), inside.button);
    // Having its own order does not make the canvas a root: it still belongs to the fixture's
    // canvas.
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas);
}

// The buttons are far apart, `a` spanning 200 to 400 and `b` 700 to 900, so sliding from one to
// the other leaves the first for good.
TEST_F(TapTest, TapNeedsPressAndReleaseOverTheSameControl) {
    Control& a = AddButton("a", {300, 300});
    Control& b = AddButton("b", {800, 800});
    UIEventSystem* ev = UIEventSystem::Get();

    EXPECT_EQ(ev->PointerDown({300, 300}), a.button);
    EXPECT_TRUE(a.button->isPressed());
    EXPECT_EQ(a.clicks, 0) << "a press alone is no tap";
    EXPECT_EQ(ev->PointerUp({800, 800}), nullptr) << "slid onto another button";
    EXPECT_FALSE(a.button->isPressed());
    EXPECT_EQ(a.clicks + b.clicks, 0);

    // The release over `b` already ended the press, so coming back to `a` cannot complete it.
    EXPECT_EQ(ev->PointerUp({300, 300}), nullptr) << "a release without a press";
    ev->PointerDown({300, 300});
    ev->PointerCancel();
    EXPECT_EQ(ev->PointerUp({300, 300}), nullptr);

    // Two fingers at once, each tapping its own button.
    ev->PointerDown({300, 300}, 1);
    // The second argument tells the pointers apart. Releasing them in the opposite order shows
    // that each press is remembered under its own pointer, not just the latest one.
    ev->PointerDown({800, 800}, 2);
    EXPECT_EQ(ev->PointerUp({800, 800}, 2), b.button);
    EXPECT_EQ(ev->PointerUp({300, 300}, 1), a.button);
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 1);

    // Made non-interactable while held: the release does nothing.
    ev->PointerDown({300, 300});
    a.button->interactable = false;
    EXPECT_EQ(ev->PointerUp({300, 300}), nullptr);
    EXPECT_EQ(a.clicks, 1);
}

// The label fills the button and is drawn over it, so the raycast finds the text. The tap still
// goes to the button, the Selectable above the text in the hierarchy.
TEST_F(TapTest, LabelOnAButtonPassesTheTapToIt) {
    Control& play = AddButton("play", {540, 960});
    RectTransform* label =
        Element("label", play.button->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* text = label->gameObject().AddComponent<Text>();
    text->text = "PLAY";
    EXPECT_EQ(UIEventSystem::Get()->Raycast({540, 960}), text);
    EXPECT_EQ(Tap({540, 960}), play.button);
    EXPECT_EQ(play.clicks, 1);
    EXPECT_TRUE(UIEventSystem::Get()->IsPointerOverUI({540, 960}));
    EXPECT_FALSE(UIEventSystem::Get()->IsPointerOverUI({10, 10}));
}

TEST_F(TapTest, TapsFollowTheCanvasScale) {
    Control& b = AddButton("b", {540, 960});  // 200 x 200 interface units
    // At half size the centre (540, 960) falls on pixel (270, 480) and the half width of 100 units
    // becomes 50 pixels. A tap 45 pixels to the side hits and one at 55 misses.
    ASSERT_TRUE(Screen::SetSize(540, 960));
    EXPECT_EQ(Tap({270 + 45, 480}), b.button);
    EXPECT_EQ(Tap({270 + 55, 480}), nullptr) << "100 units are 50 pixels on the half-size screen";
}

TEST_F(TapTest, PressIsRefusedWhenTheButtonCannotBeUsed) {
    Control& b = AddButton("b", {540, 960});
    EXPECT_TRUE(b.button->Press());
    b.button->gameObject().SetActive(false);
    EXPECT_FALSE(b.button->Press());
    // Active again, so the next refusal can only come from the group on the canvas object, which
    // reaches the button from above.
    b.button->gameObject().SetActive(true);
    canvasObject->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(b.button->Press());
    EXPECT_EQ(b.clicks, 1);
}

TEST_F(TapTest, ToggleFlipsAndShowsItsCheckMark) {
    RectTransform* rt = Element("toggle", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {100, 100}});
    rt->gameObject().AddComponent<Image>();
    auto* toggle = rt->gameObject().AddComponent<Toggle>();
    RectTransform* mark = Element("mark", rt->transform());
    auto* check = mark->gameObject().AddComponent<Image>();
    // The mark has the same size and centre as the toggle and lies over it. Left as a target it
    // would be the first thing under the pointer.
    check->raycastTarget = false;
    toggle->graphic = check;
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    // The toggle starts on, so this first tap turns it off and hides the mark.
    EXPECT_EQ(Tap({300, 300}), toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    Tap({300, 300});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    // The second argument keeps the change quiet: the listener has heard only the two taps, off
    // and then on.
    toggle->SetIsOn(false, false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

}  // namespace
