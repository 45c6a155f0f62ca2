// Agents on the DetourCrowd: joining and leaving the crowd, the requests the game makes,
// and the once-a-frame exchange between the crowd and the agents' transforms.
#include "platform/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshDetail.h"

namespace {

// A transform more than this far (squared) from where the navigation left it was moved
// by someone else (physics, a teleport in game code).
constexpr float kMovedSq = 1e-8f;
// Pushes up to this far slide the agent along the mesh and keep its path; longer moves
// put it back on the mesh afresh.
constexpr float kSlideLimit = 1.f;
// Counts as arrived within this of the end even when the stopping distance is 0.
constexpr float kArriveEpsilon = 0.05f;
// A parked agent pushed this much beyond its stopping distance walks back.
constexpr float kRearm = 0.3f;
constexpr float kMaxAgentRadius = 2.f;

float Clamped(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vector3 ToVec(const float* p) {
    return Vector3(p[0], p[1], p[2]);
}

// The rotation that faces a level direction (x, 0, z) of nonzero length: a turn about the
// up axis alone, by the half-angle formulas, each half taken where it is well conditioned.
Quaternion Heading(float x, float z) {
    const float len = std::sqrt(x * x + z * z);
    const float c = z / len, s = x / len;  // cosine and sine of the turn
    if (c >= 0.f) {
        const float w = std::sqrt((1.f + c) * 0.5f);
        return Quaternion(w, 0.f, s / (2.f * w), 0.f);
    }
    const float y = std::copysign(std::sqrt((1.f - c) * 0.5f), s);
    return Quaternion(s / (2.f * y), 0.f, y, 0.f);
}

void ZeroMotion(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0.f, 0.f, 0.f);
    dtVset(ag.nvel, 0.f, 0.f, 0.f);
    dtVset(ag.dvel, 0.f, 0.f, 0.f);
    ag.desiredSpeed = 0.f;
}

}  // namespace

float CorridorDistanceLeft(const dtCrowdAgent& ag) {
    const float* from = ag.npos;
    float sum = 0.f;
    for (int i = 0; i < ag.ncorners; ++i) {
        const float* corner = &ag.cornerVerts[i * 3];
        sum += dtVdist(from, corner);
        from = corner;
    }
    if (ag.ncorners == 0 || !(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        sum += dtVdist(from, ag.corridor.getTarget());
    return sum;
}

// ---------------------------------------------------------------- NavMeshAgent

NavMeshAgent::~NavMeshAgent() {
    if (nav_) nav_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
    if (Engine* e = Engine::Current()) e->GetSystem<NavMeshSystem>().impl().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!nav_) {
        if (!warnedDisabled_) {
            warnedDisabled_ = true;
            Debug::LogWarning("SetDestination can only be called on an enabled NavMeshAgent ('" +
                              gameObject().name + "')");
        }
        return false;
    }
    return nav_->SetDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
    if (nav_) {
        nav_->ResetPath(*this);
        return;
    }
    hasDestination_ = false;
    request_ = Request::None;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    return nav_ ? nav_->Warp(*this, position) : false;
}

Vector3 NavMeshAgent::destination() const {
    if (hasDestination_) return destinationGeneration_ != 0 ? destination_ : requested_;
    return nextPosition() - Vec3::up * baseOffset;
}

Vector3 NavMeshAgent::velocity() const {
    return nav_ ? nav_->Velocity(*this) : Vector3(0.f);
}

Vector3 NavMeshAgent::nextPosition() const {
    return nav_ ? nav_->NextPosition(*this) : transform().position();
}

float NavMeshAgent::remainingDistance() const {
    return nav_ ? nav_->RemainingDistance(*this) : 0.f;
}

bool NavMeshAgent::hasPath() const {
    return nav_ && hasDestination_ && crowdIndex_ >= 0;
}

// ---------------------------------------------------------------- NavMeshSystemImpl: agents

dtCrowdAgentParams NavMeshSystemImpl::ParamsOf(const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = Clamped(a.radius, 0.05f, kMaxAgentRadius);
    p.height = Clamped(a.height, 0.1f, 100.f);
    p.maxAcceleration = Clamped(a.acceleration, 0.f, 1e4f);
    p.maxSpeed = (a.isStopped || a.arrived_) ? 0.f : Clamped(a.speed, 0.f, 1e3f);
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Avoidance treats the mesh's edges as walls to keep away from, but the mesh is
    // already shrunk by the agent radius; left on, it holds an agent short of a goal
    // beside a wall. The last stretch is walked straight.
    if (!a.nearGoal_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}

void NavMeshSystemImpl::Register(NavMeshAgent& a) {
    if (a.nav_ == this) return;
    a.nav_ = this;
    a.slot_ = static_cast<int>(agents.size());
    agents.push_back(&a);
    a.warnedWaiting_ = false;
    a.hasActive_ = false;
    a.arrived_ = false;
    a.request_ = a.hasDestination_ ? NavMeshAgent::Request::Move : NavMeshAgent::Request::None;
    Join(a);
}

void NavMeshSystemImpl::Unregister(NavMeshAgent& a) {
    if (a.nav_ != this) return;
    Leave(a);
    const int slot = a.slot_;
    if (slot >= 0 && slot < static_cast<int>(agents.size()) && agents[slot] == &a) {
        NavMeshAgent* last = agents.back();
        agents[slot] = last;
        last->slot_ = slot;
        agents.pop_back();
    }
    a.nav_ = nullptr;
    a.slot_ = -1;
}

void NavMeshSystemImpl::WarnWaiting(NavMeshAgent& a, const char* why) {
    if (a.warnedWaiting_) return;
    a.warnedWaiting_ = true;
    Debug::LogWarning("NavMeshAgent on '" + a.gameObject().name + "' " + why);
}

bool NavMeshSystemImpl::Join(NavMeshAgent& a, const Vector3* at) {
    if (a.crowdIndex_ >= 0) return true;
    if (!crowd) {
        WarnWaiting(a, "has no navigation mesh to walk on yet; it waits until one is built");
        return false;
    }
    Transform& t = a.transform();
    const Vector3 wanted = at ? *at : t.position() - Vec3::up * a.baseOffset;
    dtPolyRef ref = 0;
    Vector3 onMeshPoint;
    if (!Place(wanted, ref, onMeshPoint)) {
        char why[160];
        std::snprintf(why, sizeof(why), "is too far from the navigation mesh at (%.2f, %.2f, %.2f); it waits",
                      wanted.x, wanted.y, wanted.z);
        WarnWaiting(a, why);
        return false;
    }
    a.arrived_ = false;
    a.nearGoal_ = false;
    a.hasActive_ = false;
    const dtCrowdAgentParams params = ParamsOf(a);
    int idx = crowd->addAgent(&onMeshPoint.x, &params);
    if (idx < 0 && RecreateCrowd(crowdCapacity * 2)) idx = crowd->addAgent(&onMeshPoint.x, &params);
    if (idx < 0) {
        Debug::LogError("NavMeshAgent on '" + a.gameObject().name + "' could not join the crowd");
        return false;
    }
    a.crowdIndex_ = idx;
    ++onMesh;
    a.warnedWaiting_ = false;
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedStopped_ = a.isStopped;
    a.appliedNearGoal_ = a.nearGoal_;

    // The object stands on the mesh from now on, before the next navigation update.
    const dtCrowdAgent* ag = crowd->getAgent(idx);
    const Vector3 placed = ToVec(ag->npos) + Vec3::up * a.baseOffset;
    if (glm::length2(t.position() - placed) > 1e-12f) t.SetPosition(placed);
    a.lastSynced_ = placed;

    if (a.hasDestination_) {
        if (a.destinationGeneration_ != generation) ResampleDestination(a);
        if (a.hasDestination_) a.request_ = NavMeshAgent::Request::Move;
    }
    return true;
}

void NavMeshSystemImpl::Leave(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd) {
        crowd->removeAgent(a.crowdIndex_);
        --onMesh;
    }
    a.crowdIndex_ = -1;
    a.hasActive_ = false;
    a.arrived_ = false;
    a.request_ = a.hasDestination_ ? NavMeshAgent::Request::Move : NavMeshAgent::Request::None;
}

bool NavMeshSystemImpl::RecreateCrowd(int capacity) {
    std::vector<NavMeshAgent*> members;
    for (NavMeshAgent* a : agents) {
        if (a->crowdIndex_ < 0) continue;
        members.push_back(a);
        a->crowdIndex_ = -1;
        a->hasActive_ = false;
        a->arrived_ = false;
        if (a->hasDestination_) a->request_ = NavMeshAgent::Request::Move;
    }
    onMesh = 0;
    dtFreeCrowd(crowd);
    crowd = dtAllocCrowd();
    if (!crowd || !mesh || !crowd->init(capacity, kMaxAgentRadius, mesh)) {
        Debug::LogError("NavMesh: a crowd of " + std::to_string(capacity) + " agents could not be set up");
        dtFreeCrowd(crowd);
        crowd = nullptr;
        crowdCapacity = 0;
        return false;
    }
    crowdCapacity = capacity;
    ConfigureCrowd(*crowd);
    for (NavMeshAgent* a : members) Join(*a);
    return true;
}

void NavMeshSystemImpl::ResampleDestination(NavMeshAgent& a) {
    dtPolyRef ref = 0;
    Vector3 q;
    if (Place(a.requested_, ref, q)) {
        a.destination_ = q;
        a.destinationRef_ = ref;
        a.destinationGeneration_ = generation;
        return;
    }
    a.hasDestination_ = false;
    a.destinationGeneration_ = 0;
    a.request_ = NavMeshAgent::Request::None;
}

bool NavMeshSystemImpl::SetDestination(NavMeshAgent& a, const Vector3& target) {
    if (!Finite(target)) {
        Debug::LogError("NavMeshAgent.SetDestination on '" + a.gameObject().name +
                        "': the target is not a finite point");
        return false;
    }
    if (!query) {
        // Kept for when a mesh is built; it cannot be placed yet.
        a.requested_ = target;
        a.hasDestination_ = true;
        a.destinationGeneration_ = 0;
        a.destinationRef_ = 0;
        a.request_ = NavMeshAgent::Request::Move;
        return false;
    }
    // Game code re-sends the same point every frame; it was placed already.
    if (a.destinationGeneration_ == generation && a.destinationRef_ != 0 && a.requested_ == target) {
        a.hasDestination_ = true;
        a.request_ = NavMeshAgent::Request::Move;
        return true;
    }
    dtPolyRef ref = 0;
    Vector3 q;
    if (!Place(target, ref, q)) return false;
    a.requested_ = target;
    a.destination_ = q;
    a.destinationRef_ = ref;
    a.destinationGeneration_ = generation;
    a.hasDestination_ = true;
    a.request_ = NavMeshAgent::Request::Move;
    return true;
}

void NavMeshSystemImpl::ResetPath(NavMeshAgent& a) {
    a.hasDestination_ = false;
    a.request_ = NavMeshAgent::Request::Reset;
}

bool NavMeshSystemImpl::Warp(NavMeshAgent& a, const Vector3& position) {
    if (!crowd || a.crowdIndex_ < 0 || !Finite(position)) return false;
    dtPolyRef ref = 0;
    Vector3 q;
    if (!Place(position - Vec3::up * a.baseOffset, ref, q)) return false;
    Leave(a);
    return Join(a, &q);
}

Vector3 NavMeshSystemImpl::Velocity(const NavMeshAgent& a) const {
    if (!crowd || a.crowdIndex_ < 0) return Vector3(0.f);
    return ToVec(crowd->getAgent(a.crowdIndex_)->vel);
}

Vector3 NavMeshSystemImpl::NextPosition(const NavMeshAgent& a) const {
    if (!crowd || a.crowdIndex_ < 0) return a.transform().position();
    return ToVec(crowd->getAgent(a.crowdIndex_)->npos) + Vec3::up * a.baseOffset;
}

float NavMeshSystemImpl::RemainingDistance(const NavMeshAgent& a) const {
    if (!a.hasDestination_) return 0.f;
    if (!crowd || a.crowdIndex_ < 0) return 0.f;
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    const Vector3 at = ToVec(ag->npos);
    const bool pendingElsewhere = a.request_ == NavMeshAgent::Request::Move &&
                                  (!a.hasActive_ || a.activeRef_ != a.destinationRef_ ||
                                   glm::length2(a.activeTarget_ - a.destination_) >= 1e-6f);
    // Until the crowd has planned the new path, the straight line is the best estimate.
    if (pendingElsewhere || !a.hasActive_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return VecMath::Distance(at, a.destination_);
    return CorridorDistanceLeft(*ag);
}

// ---------------------------------------------------------------- the frame

void NavMeshSystemImpl::Follow(NavMeshAgent& a, dtCrowdAgent& ag, const Vector3& observed) {
    Vector3 target = observed - Vec3::up * a.baseOffset;
    const float dx = target.x - ag.npos[0], dy = target.y - ag.npos[1], dz = target.z - ag.npos[2];
    if (dx * dx + dz * dz <= kSlideLimit * kSlideLimit && std::fabs(dy) <= kSlideLimit &&
        ag.corridor.getPathCount() > 0 && ag.corridor.movePosition(&target.x, query, &filter)) {
        dtVcopy(ag.npos, ag.corridor.getPos());
        a.lastSynced_ = observed;
        return;
    }
    Leave(a);
    Join(a, &target);
}

void NavMeshSystemImpl::ApplyRequest(NavMeshAgent& a, dtCrowdAgent& ag) {
    const NavMeshAgent::Request request = a.request_;
    a.request_ = NavMeshAgent::Request::None;
    if (request == NavMeshAgent::Request::Reset) {
        if (a.hasActive_) crowd->resetMoveTarget(a.crowdIndex_);
        a.hasActive_ = false;
        a.arrived_ = false;
        return;
    }
    if (request != NavMeshAgent::Request::Move) return;
    if (a.destinationGeneration_ != generation) {
        ResampleDestination(a);
        if (!a.hasDestination_) return;
    }
    // A path cleared and asked for again to the same point (as the game does every
    // frame) carries on along the path it has instead of planning it anew.
    const bool same = a.hasActive_ && a.activeRef_ == a.destinationRef_ &&
                      glm::length2(a.activeTarget_ - a.destination_) < 1e-6f &&
                      ag.targetState != DT_CROWDAGENT_TARGET_FAILED &&
                      ag.targetState != DT_CROWDAGENT_TARGET_NONE;
    if (same) return;
    a.arrived_ = false;
    a.hasActive_ =
        crowd->requestMoveTarget(a.crowdIndex_, static_cast<dtPolyRef>(a.destinationRef_), &a.destination_.x);
    a.activeTarget_ = a.destination_;
    a.activeRef_ = a.destinationRef_;
}

void NavMeshSystemImpl::ApplySteering(NavMeshAgent& a, dtCrowdAgent& ag) {
    const bool stopped = a.isStopped || a.arrived_;
    if (a.speed == a.appliedSpeed_ && a.acceleration == a.appliedAcceleration_ &&
        a.radius == a.appliedRadius_ && a.height == a.appliedHeight_ && stopped == a.appliedStopped_ &&
        a.nearGoal_ == a.appliedNearGoal_)
        return;
    const dtCrowdAgentParams params = ParamsOf(a);
    crowd->updateAgentParameters(a.crowdIndex_, &params);
    // A halt is immediate, and so is a slow-down; acceleration only shapes speeding up.
    if (stopped && !a.appliedStopped_) {
        ZeroMotion(ag);
    } else {
        const float v = dtVlen(ag.vel);
        if (v > params.maxSpeed && v > 0.f) {
            dtVscale(ag.vel, ag.vel, params.maxSpeed / v);
            dtVscale(ag.nvel, ag.nvel, params.maxSpeed / v);
        }
    }
    a.appliedSpeed_ = a.speed;
    a.appliedAcceleration_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedStopped_ = stopped;
    a.appliedNearGoal_ = a.nearGoal_;
}

void NavMeshSystemImpl::Arrive(NavMeshAgent& a, dtCrowdAgent& ag) {
    if (!a.hasActive_ || ag.targetState != DT_CROWDAGENT_TARGET_VALID) {
        a.nearGoal_ = false;
        return;
    }
    const float stop = std::max(Clamped(a.stoppingDistance, 0.f, 1e6f), kArriveEpsilon);
    const float left = CorridorDistanceLeft(ag);
    a.nearGoal_ = left < stop + 2.f * Clamped(a.radius, 0.05f, kMaxAgentRadius);
    if (!a.arrived_ && left <= stop) {
        // Parked rather than cleared: the path stays for remainingDistance and for
        // walking back if something pushes the agent away.
        a.arrived_ = true;
        ApplySteering(a, ag);
    } else if (a.arrived_ && left > stop + kRearm) {
        a.arrived_ = false;
        ApplySteering(a, ag);
    }
}

void NavMeshSystemImpl::SyncTransform(NavMeshAgent& a, const dtCrowdAgent& ag, float dt) {
    Transform& t = a.transform();
    const Vector3 placed(ag.npos[0], ag.npos[1] + a.baseOffset, ag.npos[2]);
    const bool move = glm::length2(placed - a.lastSynced_) > 1e-12f;
    if (move) a.lastSynced_ = placed;
    // The turn is worked out from the rotation before the move (a move never turns it), and
    // both go in with one change of the object's tree.
    bool turn = false;
    Quaternion turned;
    if (a.updateRotation && a.angularSpeed > 0.f) {
        const float vx = ag.vel[0], vz = ag.vel[2];
        if (vx * vx + vz * vz >= 1e-4f) {
            const Quaternion want = Heading(vx, vz);
            const Quaternion now = t.rotation();
            if (std::fabs(glm::dot(now, want)) <= 0.9999999f) {
                turn = true;
                turned = QuatMath::RotateTowards(now, want, a.angularSpeed * dt);
            }
        }
    }
    if (move && turn)
        t.SetPositionAndRotation(placed, turned);
    else if (move)
        t.SetPosition(placed);
    else if (turn)
        t.SetRotation(turned);
}

void NavMeshSystemImpl::Step(float dt) {
    if (!crowd || !(dt > 0.f)) return;
    // Agents are neither added nor removed below except through Join/Leave of the same
    // agent, so the list can be walked by index.
    const size_t n = agents.size();
    const auto transformOf = [](const NavMeshAgent& a) { return &a.transform(); };
    for (size_t i = 0; i < n; ++i) {
        PrefetchWalk(agents, i, transformOf);
        NavMeshAgent& a = *agents[i];
        if (a.crowdIndex_ < 0 && !Join(a)) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
        const Vector3 seen = a.transform().position();
        if (glm::length2(seen - a.lastSynced_) > kMovedSq) {
            Follow(a, *ag, seen);
            if (a.crowdIndex_ < 0) continue;
            ag = crowd->getEditableAgent(a.crowdIndex_);
        }
        ApplyRequest(a, *ag);
        ApplySteering(a, *ag);
    }
    if (!crowd) return;  // a failed regrowth of the crowd has already been logged
    crowd->update(dt, nullptr);
    for (size_t i = 0; i < n; ++i) {
        PrefetchWalk(agents, i, transformOf);
        NavMeshAgent& a = *agents[i];
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
        Arrive(a, *ag);
        SyncTransform(a, *ag, dt);
    }
}
