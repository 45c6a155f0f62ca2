// A mirrored setting tells its owner of each change, so the system that copies it looks at
// what changed instead of every setting at every step.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"

namespace {

struct Owner : MirrorOwner {
    void MirroredSettingChanged() override { ++changes; }
    int changes = 0;
    Mirrored<float> mass{this, 1.f};
    Mirrored<Vector3> center{this, Vector3(0.f)};
};

TEST(MirroredTest, OnlyAWriteThatChangesTheValueTellsTheOwner) {
    Owner a, b;
    a.mass = 1.f;
    a.center = Vector3(0.f);
    EXPECT_EQ(a.changes, 0);

    a.mass = 2.f;
    EXPECT_EQ(a.changes, 1);
    EXPECT_FLOAT_EQ(a.mass, 2.f);
    a.mass = a.mass + 0.5f;
    a.center = Vector3(0.f, 1.f, 0.f);
    EXPECT_EQ(a.changes, 3);
    EXPECT_FLOAT_EQ(a.mass, 2.5f);
    EXPECT_FLOAT_EQ(a.center.value().y, 1.f);
    // Assigned from another owner's setting: the one written to hears, the other not.
    b.mass = a.mass;
    EXPECT_EQ(b.changes, 1);
    EXPECT_EQ(a.changes, 3);
    EXPECT_FLOAT_EQ(b.mass, 2.5f);

    // A NaN never equals what was there, so each write of one is heard.
    a.mass = std::nanf("");
    a.mass = std::nanf("");
    EXPECT_EQ(a.changes, 5);
}

// Hears of its object's new layer, as a collider or a body does.
struct LayerWatcher : Component {
    void ObjectSettingChanged() override { ++heard; }
    int heard = 0;
};

TEST(MirroredTest, AnObjectsNewLayerReachesItsComponents) {
    Engine engine;
    GameObject* obj = GameObject::Create("Obj");
    auto* watcher = obj->AddComponent<LayerWatcher>();
    obj->layer = obj->layer;
    EXPECT_EQ(watcher->heard, 0);
    obj->layer = 9;
    EXPECT_EQ(watcher->heard, 1);
    EXPECT_EQ(1 << obj->layer, 1 << 9);
}

}  // namespace
