// The Detour side of the navigation system, shared by the system, the agents and the
// benchmark. Not for game code: it pulls in the library's headers.
#pragma once

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

struct NavMeshSystemImpl {
    NavMeshSystemImpl();
    ~NavMeshSystemImpl();
    NavMeshSystemImpl(const NavMeshSystemImpl&) = delete;
    NavMeshSystemImpl& operator=(const NavMeshSystemImpl&) = delete;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    int crowdCapacity = 0;
    int onMesh = 0;
    int polygons = 0;
    // Bumped whenever the mesh changes, so places found on an old mesh are found again.
    unsigned generation = 1;
    // Set until the system has baked once, so a system made after its scene was built
    // still bakes that scene when the first agent needs it.
    bool autoBuildPending = true;
    std::vector<NavMeshAgent*> agents;

    // Takes tile data made by BakeNavMesh; puts every enabled agent on the new mesh.
    bool SetMesh(unsigned char* data, int size, int polygonCount);
    void DropMesh();
    // Default setup of a crowd over the current mesh (also used by the benchmark).
    static void ConfigureCrowd(dtCrowd& crowd);
    static dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent);

    bool Nearest(const Vector3& p, const float* halfExtents, dtPolyRef& ref, Vector3& out) const;
    // Near first, then a wider search for points well off the mesh.
    bool Place(const Vector3& p, dtPolyRef& ref, Vector3& out) const;
    bool Sample(const Vector3& p, NavMeshHit& hit, float maxDistance) const;
    bool Path(const Vector3& source, const Vector3& target, NavMeshPath& path) const;

    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    bool SetDestination(NavMeshAgent& a, const Vector3& target);
    void ResetPath(NavMeshAgent& a);
    bool Warp(NavMeshAgent& a, const Vector3& position);
    float RemainingDistance(const NavMeshAgent& a) const;
    Vector3 Velocity(const NavMeshAgent& a) const;
    Vector3 NextPosition(const NavMeshAgent& a) const;

    // One navigation frame of dt seconds of game time.
    void Step(float dt);

private:
    // at: a mesh-space point to stand on instead of the transform's.
    bool Join(NavMeshAgent& a, const Vector3* at = nullptr);
    void Leave(NavMeshAgent& a);
    bool RecreateCrowd(int capacity);
    void ResampleDestination(NavMeshAgent& a);
    void Follow(NavMeshAgent& a, dtCrowdAgent& ag, const Vector3& observed);
    void ApplyRequest(NavMeshAgent& a, dtCrowdAgent& ag);
    void ApplySteering(NavMeshAgent& a, dtCrowdAgent& ag);
    void Arrive(NavMeshAgent& a, dtCrowdAgent& ag);
    void SyncTransform(NavMeshAgent& a, const dtCrowdAgent& ag, float dt);
    void WarnWaiting(NavMeshAgent& a, const char* why);
};

// Path length left along the agent's corridor corners (the corners run up to four ahead;
// beyond them the straight line to the corridor's end is counted).
float CorridorDistanceLeft(const dtCrowdAgent& ag);
