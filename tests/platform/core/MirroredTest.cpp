// A mirrored setting counts its changes, so the systems that copy it look again only after one.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"

namespace {

TEST(MirroredTest, OnlyAWriteThatChangesTheValueCounts) {
    Mirrored<float> mass = 1.f;
    Mirrored<Vector3> center = Vector3(0.f);
    const uint64_t before = mirrored::Changes();
    mass = 1.f;
    center = Vector3(0.f);
    Mirrored<float> copy = mass;  // a copy is not a change
    EXPECT_EQ(mirrored::Changes(), before);

    mass = 2.f;
    EXPECT_EQ(mirrored::Changes(), before + 1);
    EXPECT_FLOAT_EQ(mass, 2.f);
    mass += 0.5f;
    center = Vector3(0.f, 1.f, 0.f);
    EXPECT_EQ(mirrored::Changes(), before + 3);
    EXPECT_FLOAT_EQ(mass, 2.5f);
    EXPECT_FLOAT_EQ(center->y, 1.f);
    copy = mass;  // assigned from another setting: a new value for this one
    EXPECT_EQ(mirrored::Changes(), before + 4);

    // A NaN never equals what was there, so each write of one is seen.
    mass = std::nanf("");
    mass = std::nanf("");
    EXPECT_EQ(mirrored::Changes(), before + 6);
}

TEST(MirroredTest, AnObjectsLayerIsMirrored) {
    Engine engine;
    GameObject* obj = GameObject::Create("Obj");
    const uint64_t before = mirrored::Changes();
    obj->layer = obj->layer;
    EXPECT_EQ(mirrored::Changes(), before);
    obj->layer = 9;
    EXPECT_EQ(mirrored::Changes(), before + 1);
    EXPECT_EQ(1 << obj->layer, 1 << 9);
}

}  // namespace
