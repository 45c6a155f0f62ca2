// The navigation mesh of a scene: baked from the boxes its NavMeshSource components
// declare (floors to walk on, walls and props that carve), queried by the game and
// walked by NavMeshAgents. One solo tile covers the whole level.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

enum class NavMeshSourceKind {
    Walkable,  // the top of the box is floor
    Obstacle,  // the box blocks and carves its footprint out of the floor beneath it
};

// Declares a box of navigation geometry in the object's local space (so the object's
// position, rotation and scale apply). Read when the mesh is baked; later changes take
// effect at the next NavMeshSystem::Build().
class NavMeshSource : public Component {
public:
    NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
    Vector3 center{0.f};
    Vector3 size{1.f};
};

// The humanoid agent the mesh is baked for. Agents with another radius still walk it;
// the baked clearance from walls is agentRadius.
struct NavMeshBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 2.f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.f;  // degrees
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    // Islands of floor smaller than this (square units) are dropped.
    float minRegionArea = 2.f;
    // A level wider or deeper than this many cells is refused rather than baked.
    int maxGridCells = 2048;
};

struct NavMeshHit {
    Vector3 position{0.f};
    float distance = 0.f;
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

// Queries on the current engine's mesh. Without a mesh every query fails.
class NavMesh {
public:
    static constexpr int AllAreas = -1;
    // The nearest point of the mesh within maxDistance of sourcePosition.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask = AllAreas);
    static bool SamplePosition(const Vector3& sourcePosition, float maxDistance, NavMeshHit& hit) {
        return SamplePosition(sourcePosition, hit, maxDistance);
    }
    // The corners of the shortest path between the points nearest to source and target;
    // true for a complete or a partial path.
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
};

class NavMeshAgent;
struct NavMeshSystemImpl;

// Owns the mesh and the crowd that moves every enabled NavMeshAgent, once a frame in
// game time (agents stand still while the time scale is 0). Bakes the mesh when a scene
// has been built and drops it when the scene goes; the app creates the system before the
// first load so it sees that. A system first made later (by the first agent) bakes the
// loaded scenes at its first update. It never clears Transform::hasChanged, which the
// physics layer reads to carry kinematic bodies along with the transforms moved here.
class NavMeshSystem : public EngineSystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    // Used by the next bake.
    NavMeshBuildSettings buildSettings;

    // Bakes from the enabled NavMeshSources of the loaded scenes and puts every enabled
    // agent on the new mesh (keeping its destination). On failure the error is logged,
    // the mesh is cleared and agents wait.
    bool Build();
    void Clear();

    bool hasNavMesh() const;
    int polygonCount() const;
    // Enabled agents, and those of them standing on the mesh.
    int agentCount() const;
    int agentsOnNavMesh() const;

    bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance) const;
    bool CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path) const;

    void Update(float dt) override;
    void SceneUnloading(Scene& scene) override;
    void SceneBuilt(Scene& scene) override;

    // The adapter behind the system, for the agents and the benchmark.
    NavMeshSystemImpl& impl() { return *impl_; }

private:
    bool BuildFromLoadedScenes(bool quietWhenEmpty);
    std::unique_ptr<NavMeshSystemImpl> impl_;
};
