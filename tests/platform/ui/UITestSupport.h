// A headless engine with a screen canvas, and a helper that builds interface elements.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Core.h"
#include "platform/ui/UI.h"

// Sets up what the interface tests share: an engine, a root canvas and a way to build elements on
// it. Element turns an ElementDef into a named RectTransform under a parent, or under the canvas
// if none is given; the defaults make a centred 100 x 100 element.
struct ElementDef {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};
};

class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is kept outside the fixture, so it is put back before the canvas is made
        // and again after a test that changed it.
        Screen::Reset();
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { Screen::Reset(); }

    static RectTransform* Element(const std::string& name, Transform& parent, const ElementDef& d = {}) {
        GameObject* obj = GameObject::Create(name, &parent);
        RectTransform* rt = RectTransform::Of(*obj);
        rt->SetAnchors(d.anchorMin, d.anchorMax);
        rt->SetPivot(d.pivot);
        rt->SetSizeDelta(d.sizeDelta);
        rt->SetAnchoredPosition(d.anchoredPosition);
        return rt;
    }
    RectTransform* Element(const std::string& name, const ElementDef& d = {}) {
        return Element(name, canvasObject->transform(), d);
    }

    // Constructed before SetUp runs, so the canvas is created with an engine in place.
    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

inline void ExpectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}
