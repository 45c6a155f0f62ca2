// A walker on the navigation mesh. While enabled it is part of the NavMeshSystem's crowd,
// which moves its transform (a kinematic Rigidbody follows the transform); while disabled
// it leaves its object alone, so physics can throw the body around, and on re-enabling it
// stands on the point of the mesh nearest to where the object has got to.
#pragma once

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

struct NavMeshSystemImpl;

class NavMeshAgent : public Component {
public:
    // Steering, as a scene sets it; changes take effect at the next navigation update.
    float speed = 3.5f;
    float acceleration = 8.f;
    float angularSpeed = 120.f;  // degrees per second the transform turns toward its motion
    float stoppingDistance = 0.f;
    float radius = 0.5f;
    float height = 2.f;
    // Height of the transform's origin above the mesh.
    float baseOffset = 0.f;
    bool updateRotation = true;
    // Halts the agent at once while set; the path is kept and walking resumes when it is
    // cleared. A new destination does not clear it.
    bool isStopped = false;

    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Heads for the point of the mesh nearest to target. False when no mesh point is near
    // enough (the current path is kept) or the agent is disabled. Without a mesh yet, the
    // target is remembered for when one is built, and the answer is false.
    // The destination outlives a disable/enable of the agent.
    bool SetDestination(const Vector3& target);
    // Forgets the destination; the agent brakes to a halt with its acceleration.
    void ResetPath();
    // Moves the agent (and its transform) to the mesh point nearest to position, keeping
    // its destination.
    bool Warp(const Vector3& position);

    // The destination on the mesh, or the agent's position when it has none.
    Vector3 destination() const;
    Vector3 velocity() const;
    // Where the navigation puts the transform (the mesh position raised by baseOffset).
    Vector3 nextPosition() const;
    // Along the path; 0 without a destination.
    float remainingDistance() const;
    bool hasPath() const;
    // Paths are planned within the frame's navigation update.
    bool pathPending() const { return false; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct NavMeshSystemImpl;
    enum class Request : std::uint8_t { None, Reset, Move };

    NavMeshSystemImpl* nav_ = nullptr;  // set while enabled
    int slot_ = -1;                     // in the system's list of agents
    int crowdIndex_ = -1;               // -1 while waiting for a mesh to stand on

    Request request_ = Request::None;  // handed to the crowd at the next update
    bool hasDestination_ = false;
    bool hasActive_ = false;  // the crowd has been given destination_
    bool arrived_ = false;
    bool nearGoal_ = false;  // close enough to the end to steer straight at it
    bool warnedWaiting_ = false;
    bool warnedDisabled_ = false;
    Vector3 requested_{0.f};    // the point last asked for, as given
    Vector3 destination_{0.f};  // its nearest mesh point
    std::uint64_t destinationRef_ = 0;
    unsigned destinationGeneration_ = 0;  // mesh the destination was placed on
    Vector3 activeTarget_{0.f};
    std::uint64_t activeRef_ = 0;
    Vector3 arrivedAt_{0.f};
    Vector3 lastSynced_{0.f};  // where the navigation last put the transform

    // Steering last handed to the crowd.
    float appliedSpeed_ = -1.f;
    float appliedAcceleration_ = -1.f;
    float appliedRadius_ = -1.f;
    float appliedHeight_ = -1.f;
    bool appliedStopped_ = false;
    bool appliedNearGoal_ = false;
};
