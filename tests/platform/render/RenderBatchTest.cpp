// How a frame's mesh renderers become draw calls: shared meshes draw instanced whatever
// their colours, textures and lighting split batches, see-through objects come last and
// farthest first.
#include <gtest/gtest.h>

#include "platform/render/Mesh.h"
#include "platform/render/RenderBatch.h"
#include "platform/ui/Texture.h"

namespace {

DrawItem Item(const Mesh* mesh, const Color& color, float depth = 10.f, const UITexture* texture = nullptr) {
    DrawItem d;
    d.mesh = mesh;
    d.color = color;
    d.depth = depth;
    d.texture = texture;
    return d;
}

// A level of fifty enemies as the level builder makes it: two parts each, walls and floor
// tiles recoloured one by one, boxes, barrels, a water tile and the monster.
TEST(RenderBatchTest, FiftyEnemiesAndTheirRoomDrawInAHandfulOfCalls) {
    const Mesh* cube = Mesh::Cube().get();
    const Mesh* sphere = Mesh::Sphere().get();
    const Mesh* capsule = Mesh::Capsule().get();
    const Mesh* cylinder = Mesh::Cylinder().get();
    RenderBatcher b;
    for (int i = 0; i < 50; ++i) {
        b.Add(Item(sphere, Color::Green(), static_cast<float>(i)));
        b.Add(Item(cube, Color::Green(), static_cast<float>(i)));
    }
    for (int i = 0; i < 120; ++i) b.Add(Item(cube, Color(0.4f + i * 0.001f, 0.5f, 0.6f)));
    for (int i = 0; i < 25; ++i) b.Add(Item(cube, Color(0.9f, 0.85f, 0.8f)));
    for (int i = 0; i < 10; ++i) b.Add(Item(cylinder, Color::Yellow()));
    b.Add(Item(capsule, Color(0.5f, 0.5f, 0.5f)));
    DrawItem water = Item(cube, Color(0.2f, 0.6f, 0.8f, 0.8f));
    b.Add(water);
    b.Build();
    EXPECT_EQ(b.ordered().size(), b.items().size());
    // Cube, sphere, cylinder and capsule opaque, and the water.
    EXPECT_EQ(b.batches().size(), 5u);
    int instances = 0;
    for (const DrawBatch& batch : b.batches()) instances += batch.count;
    EXPECT_EQ(instances, static_cast<int>(b.items().size()));
    EXPECT_TRUE(b.batches().back().transparent);
}

TEST(RenderBatchTest, TexturesAndTheLightSplitBatches) {
    const Mesh* cube = Mesh::Cube().get();
    UITexture skinA, skinB;
    RenderBatcher b;
    b.Add(Item(cube, Color::White(), 1.f, &skinA));
    b.Add(Item(cube, Color::White(), 2.f, &skinB));
    b.Add(Item(cube, Color::White(), 3.f, &skinA));
    b.Add(Item(cube, Color::White(), 4.f));
    DrawItem unlit = Item(cube, Color::White(), 5.f);
    unlit.lit = false;
    b.Add(unlit);
    b.Build();
    ASSERT_EQ(b.batches().size(), 4u);
    int withA = 0;
    for (const DrawBatch& batch : b.batches()) {
        for (int i = batch.first; i < batch.first + batch.count; ++i) {
            EXPECT_EQ(b.ordered()[i].texture, batch.texture);
            EXPECT_EQ(b.ordered()[i].lit, batch.lit);
        }
        if (batch.texture == &skinA) withA = batch.count;
    }
    EXPECT_EQ(withA, 2) << "both objects in skin A draw together";
}

TEST(RenderBatchTest, SeeThroughObjectsDrawLastFarthestFirstAndMergeOnlyAsNeighbours) {
    const Mesh* cube = Mesh::Cube().get();
    const Mesh* sphere = Mesh::Sphere().get();
    RenderBatcher b;
    const Color glass(1.f, 1.f, 1.f, 0.5f);
    b.Add(Item(cube, glass, 5.f));
    b.Add(Item(sphere, glass, 7.f));
    b.Add(Item(cube, Color::Red(), 1.f));
    b.Add(Item(cube, glass, 9.f));
    b.Add(Item(cube, glass, 8.f));
    DrawItem ghost = Item(sphere, Color::White(), 20.f);
    ghost.renderQueue = RenderBatcher::TransparentQueue;  // see-through by its queue, opaque colour
    b.Add(ghost);
    b.Build();
    const auto& o = b.ordered();
    ASSERT_EQ(o.size(), 6u);
    EXPECT_FALSE(RenderBatcher::IsTransparent(o[0]));
    // Queue 2000 see-through ones first (by depth), then the ghost's queue 3000.
    EXPECT_FLOAT_EQ(o[1].depth, 9.f);
    EXPECT_FLOAT_EQ(o[2].depth, 8.f);
    EXPECT_FLOAT_EQ(o[3].depth, 7.f);
    EXPECT_FLOAT_EQ(o[4].depth, 5.f);
    EXPECT_FLOAT_EQ(o[5].depth, 20.f);
    // Red | cubes at 9 and 8 | sphere at 7 | cube at 5 | ghost: merging never reorders.
    ASSERT_EQ(b.batches().size(), 5u);
    EXPECT_EQ(b.batches()[1].count, 2);
    EXPECT_EQ(b.batches()[2].mesh, sphere);
}

TEST(RenderBatchTest, AStableSceneOrdersAlikeFrameAfterFrame) {
    const Mesh* cube = Mesh::Cube().get();
    RenderBatcher b;
    auto frame = [&] {
        b.Clear();
        for (int i = 0; i < 5; ++i) b.Add(Item(cube, Color(0.1f * i, 0.f, 0.f)));
        b.Build();
        std::vector<float> reds;
        for (const DrawItem& d : b.ordered()) reds.push_back(d.color.r);
        return reds;
    };
    const std::vector<float> first = frame();
    EXPECT_EQ(first, frame());
    // Equal keys keep the order they were added in.
    for (size_t i = 1; i < first.size(); ++i) EXPECT_LT(first[i - 1], first[i]);
}

TEST(ViewCullingTest, OnlyBoxesWhollyOutsideTheViewAreLeftOut) {
    // A camera at the origin looking down -z in GL's terms, 60 degrees high, square.
    const Matrix4x4 viewProjection = glm::perspective(glm::radians(60.f), 1.f, 0.3f, 100.f);
    const Bounds unit(Vector3(0.f), Vector3(1.f));
    struct Case {
        const char* name;
        Vector3 at;
        float scale;
        bool outside;
    };
    const Case cases[] = {
        {"StraightAhead", {0.f, 0.f, -10.f}, 1.f, false},
        {"BehindTheCamera", {0.f, 0.f, 10.f}, 1.f, true},
        {"FarToTheRight", {30.f, 0.f, -10.f}, 1.f, true},
        {"FarAbove", {0.f, 30.f, -10.f}, 1.f, true},
        {"StraddlingTheRightEdge", {5.9f, 0.f, -10.f}, 1.f, false},
        {"BeyondTheFarPlane", {0.f, 0.f, -200.f}, 1.f, true},
        {"AroundTheCamera", {0.f, 0.f, 0.f}, 50.f, false},
        {"CloserThanTheNearPlaneButReachingPast", {0.f, 0.f, -0.2f}, 1.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4x4 model =
            glm::translate(Matrix4x4(1.f), c.at) * glm::scale(Matrix4x4(1.f), Vector3(c.scale));
        EXPECT_EQ(OutsideView(viewProjection * model, unit), c.outside);
    }
}

}  // namespace
