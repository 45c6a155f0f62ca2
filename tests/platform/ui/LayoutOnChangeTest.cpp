// The interface is laid out only when something changed. Whatever the change (a size, an
// anchor, a screen resize, a position written into a Transform, a new element, a new
// parent, a canvas switched back on), the frame after it leaves every element where a
// full layout puts it: read straight from the Transforms, as a renderer reads them.
#include <vector>

#include "UITestSupport.h"

namespace {

struct ChangeCase {
    const char* name;
    void (*change)(struct LayoutOnChangeTest&);
};

struct LayoutOnChangeTest : UITest, ::testing::WithParamInterface<ChangeCase> {
    RectTransform* panel = nullptr;
    RectTransform* label = nullptr;
    RectTransform* other = nullptr;
    std::vector<RectTransform*> all;

    void Build() {
        // A panel stretched over the lower half (pivot in its corner), a label anchored to its top-right
        // corner, and another element in the canvas's centre.
        panel = Element("Panel", {{0.f, 0.f}, {1.f, 0.5f}, {0.f, 0.f}, {20.f, 20.f}, {-40.f, -40.f}});
        label = Element("Label", panel->transform(),
                        {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-10.f, -10.f}, {200.f, 50.f}});
        other = Element("Other", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 300.f}, {80.f, 80.f}});
        all = {canvas->GetComponent<RectTransform>(), panel, label, other};
    }
    void Frame() { engine.Tick(1.f / 60.f); }
    void SwitchCanvas(bool on) { canvas->SetEnabled(on); }

    // Where the frame left the pivot, against where a layout of the chain puts it now.
    void ExpectLaidOut(RectTransform* rt, const char* when) {
        const Vector3 left = rt->transform().position();
        rt->GetWorldCorners();  // lays the chain above it out afresh
        const Vector3 expected = rt->transform().position();
        EXPECT_NEAR(left.x, expected.x, 1e-3f) << rt->name() << " " << when;
        EXPECT_NEAR(left.y, expected.y, 1e-3f) << rt->name() << " " << when;
    }
};

TEST_P(LayoutOnChangeTest, FrameAfterTheChangeLeavesEveryElementLaidOut) {
    Build();
    Frame();
    Frame();  // steady
    GetParam().change(*this);
    Frame();
    for (RectTransform* rt : all) ExpectLaidOut(rt, GetParam().name);
    Frame();  // and it stays put once nothing changes
    for (RectTransform* rt : all) ExpectLaidOut(rt, "a frame later");
}

const ChangeCase kChanges[] = {
    {"ParentResized",
     [](LayoutOnChangeTest& t) {
         t.panel->SetSizeDelta({-400.f, -100.f});
     }},
    {"AnchorsMoved",
     [](LayoutOnChangeTest& t) {
         t.label->SetAnchors({0.f, 0.f}, {0.f, 0.f});
     }},
    {"ScreenResizedBehindTheCanvasBack",
     [](LayoutOnChangeTest&) {
         Screen::width = 720;
         Screen::height = 720;
     }},
    {"PositionWrittenIntoTheTransform",
     [](LayoutOnChangeTest& t) {
         t.label->transform().SetLocalPosition({-300.f, 20.f, 0.f});
     }},
    // A moved element keeps its children where they are only while its size stays.
    {"PanelAndItsLabelMovedInOneFrame",
     [](LayoutOnChangeTest& t) {
         t.panel->transform().SetLocalPosition({60.f, 30.f, 0.f});
         t.label->transform().SetLocalPosition({-120.f, -15.f, 0.f});
     }},
    {"PanelMovedAsTheScreenResizes",
     [](LayoutOnChangeTest& t) {
         t.panel->transform().SetLocalPosition({60.f, 30.f, 0.f});
         Screen::width = 720;
         Screen::height = 720;
     }},
    {"NewElementUnderAPanel",
     [](LayoutOnChangeTest& t) {
         GameObject* obj = GameObject::Create("Badge", &t.panel->transform());
         RectTransform* badge = RectTransform::Of(*obj);
         t.all.push_back(badge);
     }},
    {"ReparentedKeepingAnchors",
     [](LayoutOnChangeTest& t) { t.other->transform().SetParent(&t.panel->transform(), false); }},
    {"ReparentedKeepingItsPlace",
     [](LayoutOnChangeTest& t) { t.label->transform().SetParent(&t.other->transform(), true); }},
    {"CanvasSwitchedOffMovedAndOn",
     [](LayoutOnChangeTest& t) {
         t.SwitchCanvas(false);
         t.Frame();
         t.panel->SetSizeDelta({-10.f, -10.f});
         t.other->transform().SetLocalPosition({5.f, 5.f, 0.f});
         t.SwitchCanvas(true);
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, LayoutOnChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UITest, AnElementTakenFromACanvasThatIsOffIsLaidOutUnderTheLiveOne) {
    // A box waits under a canvas that is off, as elements outside a live canvas do.
    GameObject* offObject = GameObject::Create("OffCanvas");
    Canvas* off = offObject->AddComponent<Canvas>();
    RectTransform* box = Element("Box", offObject->transform(),
                                 {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {10.f, 10.f}, {50.f, 50.f}});
    off->SetEnabled(false);
    engine.Tick(1.f / 60.f);
    // Put under a panel in the top-right corner of the live canvas, keeping its anchors.
    RectTransform* panel = Element("Panel", {{1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {200.f, 200.f}});
    engine.Tick(1.f / 60.f);
    box->transform().SetParent(&panel->transform(), false);
    engine.Tick(1.f / 60.f);
    // 10 units in from the panel's bottom-left corner, where a fresh layout puts it.
    EXPECT_NEAR(box->transform().localPosition().x, -200.f + 10.f, 1e-3f);
    EXPECT_NEAR(box->transform().localPosition().y, -200.f + 10.f, 1e-3f);
}

TEST_F(UITest, PositionWrittenIntoATransformIsTakenOverAtTheNextFrame) {
    RectTransform* rt =
        Element("Box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 100.f}});
    engine.Tick(1.f / 60.f);
    rt->transform().SetLocalPosition({120.f, -40.f, 0.f});
    engine.Tick(1.f / 60.f);
    // The canvas is resized: the box keeps its taken-over offset from the centre.
    Screen::width = 540;
    Screen::height = 960;
    engine.Tick(1.f / 60.f);
    EXPECT_NEAR(rt->anchoredPosition().x, 120.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -40.f, 1e-3f);
    EXPECT_NEAR(rt->transform().position().x, 270.f + 120.f * 0.5f, 1e-2f);
    EXPECT_NEAR(rt->transform().position().y, 480.f - 40.f * 0.5f, 1e-2f);
}

}  // namespace
