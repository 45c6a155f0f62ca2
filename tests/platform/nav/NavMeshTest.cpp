// Baking the navigation mesh from a scene's sources, its queries, the scene hooks and
// what a failed bake leaves behind.
#include <cmath>
#include <string>

#include "NavTestScene.h"

namespace {

class NavMeshTest : public NavTest {};

// How a level is declared: floor boxes to walk on, obstacle boxes that carve, then a bake.
TEST_F(NavMeshTest, HelloRoom) {
    LogCapture log;
    Floor(Vector3(0.f), 20.f, 40.f);
    Wall(Vector3(0.f, 0.f, 5.f), Vector3(6.f, 2.f, 0.5f));
    ASSERT_TRUE(nav().Build());
    EXPECT_TRUE(nav().hasNavMesh());
    EXPECT_GT(nav().polygonCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Log, "NavMesh built"));

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(Vector3(3.f, 0.5f, -7.f), hit, 1.f));
    EXPECT_NEAR(hit.position.x, 3.f, 1e-3f);
    EXPECT_NEAR(hit.position.z, -7.f, 1e-3f);
    // The floor's top is at 0 and so is the mesh.
    EXPECT_GE(hit.position.y, -0.01f);
    EXPECT_LE(hit.position.y, 0.02f);
    EXPECT_NEAR(hit.distance, 0.5f - hit.position.y, 1e-3f);
}

TEST_F(NavMeshTest, ObstaclesCarveTheirFootprintWithAgentClearance) {
    Floor(Vector3(0.f), 20.f, 20.f);
    // A low crate (below the agent's climb) carves as well as a tall wall.
    const NavBox wall = Wall(Vector3(0.f, 0.f, 0.f), Vector3(8.f, 2.f, 0.5f));
    const NavBox crate = Wall(Vector3(6.f, 0.f, 6.f), Vector3(1.f, 0.3f, 1.f));
    ASSERT_TRUE(nav().Build());

    for (const NavBox& box : {wall, crate}) {
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition(box.center, hit, 0.2f)) << "inside " << box.center.x;
        ASSERT_TRUE(NavMesh::SamplePosition(box.center, hit, 5.f));
        // The nearest mesh point keeps the baked agent radius (0.4) from the box.
        EXPECT_FALSE(box.ContainsXZ(hit.position, 0.35f)) << hit.position.x << ", " << hit.position.z;
    }
}

TEST_F(NavMeshTest, PathGoesAroundAWall) {
    Floor(Vector3(0.f), 20.f, 20.f);
    const NavBox wall = Wall(Vector3(-2.f, 0.f, 0.f), Vector3(12.f, 2.f, 0.5f));
    ASSERT_TRUE(nav().Build());

    NavMeshPath path;
    const Vector3 from(-2.f, 0.f, -5.f), to(-2.f, 0.f, 5.f);
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    float length = 0.f;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        length += VecMath::Distance(path.corners[i - 1], path.corners[i]);
        // Every leg stays clear of the wall: check points along it.
        for (float t = 0.f; t <= 1.f; t += 0.05f) {
            const Vector3 p = VecMath::Lerp(path.corners[i - 1], path.corners[i], t);
            EXPECT_FALSE(wall.ContainsXZ(p, 0.2f)) << p.x << ", " << p.z;
        }
    }
    // Around the short end of the wall (x = 4) and back.
    EXPECT_GT(length, 2.f * std::sqrt(6.f * 6.f + 5.f * 5.f) - 0.5f);
    EXPECT_LT(length, 2.f * std::sqrt(7.f * 7.f + 5.f * 5.f) + 0.5f);
    EXPECT_NEAR(path.corners.front().z, -5.f, 0.01f);
    EXPECT_NEAR(path.corners.back().z, 5.f, 0.01f);
}

TEST_F(NavMeshTest, PathToAnIslandIsPartial) {
    Floor(Vector3(0.f), 10.f, 10.f);
    Floor(Vector3(20.f, 0.f, 0.f), 10.f, 10.f);  // out of reach across a gap
    ASSERT_TRUE(nav().Build());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(Vector3(0.f), Vector3(20.f, 0.f, 0.f), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_LT(path.corners.back().x, 5.f);
}

TEST_F(NavMeshTest, SourcesFollowTheirTransform) {
    // A floor turned 45 degrees about y and scaled by its parent: a diamond on the ground.
    GameObject* parent = GameObject::Create("Level");
    parent->transform().SetLocalScale(Vector3(2.f, 1.f, 2.f));
    Source("Floor", NavMeshSourceKind::Walkable, Vector3(0.f, -0.25f, 0.f), Vector3(5.f, 0.5f, 5.f), 45.f,
           &parent->transform());
    ASSERT_TRUE(nav().Build());
    // Corners of the diamond lie on the axes, 10 / sqrt(2) ~ 7.07 out.
    EXPECT_TRUE(OnMesh(Vector3(6.f, 0.f, 0.f)));
    EXPECT_TRUE(OnMesh(Vector3(0.f, 0.f, -6.f)));
    EXPECT_FALSE(OnMesh(Vector3(4.5f, 0.f, 4.5f)));
}

TEST_F(NavMeshTest, QueriesWithoutAMeshFail) {
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0.f), hit, 100.f));
    EXPECT_FALSE(hit.hit);
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath(Vector3(0.f), Vector3(1.f), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);

    Floor(Vector3(0.f), 10.f, 10.f);
    ASSERT_TRUE(nav().Build());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0.f, 0.f, 30.f), hit, 5.f));
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(NAN, 0.f, 0.f), hit, 5.f));
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0.f), hit, 0.f));
    nav().Clear();
    EXPECT_FALSE(nav().hasNavMesh());
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0.f), hit, 5.f));
}

// ---------------------------------------------------------------- failed bakes

struct FailureCase {
    const char* name;
    std::function<void(NavMeshTest&)> scene;
    const char* why;  // part of the logged error
};

class NavMeshFailureTest : public NavMeshTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(NavMeshFailureTest, LogsTheReasonAndLeavesAgentsIdle) {
    const FailureCase& c = GetParam();
    // A good mesh first, so the failure has something to clear.
    GameObject* floor = Floor(Vector3(0.f), 10.f, 10.f);
    ASSERT_TRUE(nav().Build());
    NavMeshAgent* agent = Agent(Vector3(0.f));
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(Vector3(3.f, 0.f, 3.f)));
    floor->SetActive(false);
    c.scene(*this);

    LogCapture log;
    EXPECT_FALSE(nav().Build());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NavMesh build failed")) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.why)) << c.name;
    EXPECT_FALSE(nav().hasNavMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    const Vector3 before = agent->transform().position();
    Run(0.5f);
    EXPECT_EQ(agent->transform().position(), before);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3(0.f));
}

const FailureCase kFailures[] = {
    {"OnlyObstacles", [](NavMeshTest& t) { t.Wall(Vector3(0.f), Vector3(2.f, 2.f, 2.f)); }, "no walkable"},
    {"NoSourcesAtAll", [](NavMeshTest&) {}, "no walkable"},
    {"FloorCoveredByAWall",
     [](NavMeshTest& t) {
         t.Floor(Vector3(0.f), 4.f, 4.f);
         t.Wall(Vector3(0.f), Vector3(6.f, 2.f, 6.f));
     },
     "no floor is left"},
    {"BadCellSize",
     [](NavMeshTest& t) {
         t.Floor(Vector3(0.f), 4.f, 4.f);
         t.nav().buildSettings.cellSize = 0.f;
     },
     "cell size"},
    {"LevelTooLargeForOneTile", [](NavMeshTest& t) { t.Floor(Vector3(0.f), 5000.f, 10.f); }, "cells"},
    {"SourceAtNoFinitePlace",
     [](NavMeshTest& t) {
         t.Floor(Vector3(0.f), 4.f, 4.f);
         t.Floor(Vector3(INFINITY, 0.f, 0.f), 4.f, 4.f);
     },
     "finite"},
};

INSTANTIATE_TEST_SUITE_P(Bakes, NavMeshFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- scene hooks

TEST_F(NavMeshTest, SceneLoadBakesBeforeObjectsWakeAndUnloadClears) {
    SceneManager::RegisterScene("NavLevel", [this](Scene&) {
        Floor(Vector3(0.f), 20.f, 20.f);
        Wall(Vector3(0.f), Vector3(4.f, 2.f, 4.f));
        NavMeshAgent* a = Agent(Vector3(5.f, 0.f, 5.f));
        a->speed = 5.f;
    });
    SceneManager::RegisterScene("NavMenu", [](Scene&) { GameObject::Create("Button"); });
    nav();  // the app creates its systems before the first load

    LogCapture log;
    ASSERT_TRUE(engine.LoadSceneNow("NavLevel"));
    EXPECT_TRUE(nav().hasNavMesh());
    auto* agent = FindObjectOfType<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    // The agent woke onto a mesh that was already there: no waiting.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "NavMeshAgent"));
    EXPECT_TRUE(agent->SetDestination(Vector3(-5.f, 0.f, -5.f)));
    EXPECT_GT(RunUntil([&] { return agent->remainingDistance() < 0.1f; }, 10.f), 0.f);

    ASSERT_TRUE(engine.LoadSceneNow("NavMenu"));
    EXPECT_FALSE(nav().hasNavMesh());
    EXPECT_EQ(nav().agentCount(), 0);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "NavMesh"));

    // And back: a fresh bake for the fresh scene.
    ASSERT_TRUE(engine.LoadSceneNow("NavLevel"));
    EXPECT_TRUE(nav().hasNavMesh());
    EXPECT_EQ(nav().agentsOnNavMesh(), 1);
}

}  // namespace
