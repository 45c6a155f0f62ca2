// Cost of a whole world: 200 agents walking a 20 x 40 room (each carrying a kinematic
// capsule, as the game's walkers do) among 500 dynamic coins that are thrown up again
// every two seconds. The engine's frame (Engine::Tick of one fixed step: the coins'
// FixedUpdate, the physics step with its syncs and contacts, the walkers' Update that
// re-sends destinations, then the navigation update with its transform sync) is set
// against bare Bullet and a bare dtCrowd doing the same work on the same mesh in the
// same run: the crowd update, the kinematic capsules put where the crowd has its agents,
// and btDiscreteDynamicsWorld::stepSimulation. Frames of both sides are interleaved so
// they meet the same machine state.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "platform/core/Core.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshDetail.h"
#include "platform/physics/Physics.h"

namespace {

constexpr int kAgents = 200;
constexpr int kCoins = 500;
constexpr float kStep = 0.02f;  // one frame is one fixed step
constexpr float kCoinRadius = 0.15f;
constexpr float kAgentRadius = 0.5f;
constexpr float kAgentHeight = 2.f;
constexpr float kArrived = 0.6f;
constexpr int kCycle = 100;  // frames between throws
constexpr int kWarmupFrames = 2 * kCycle;

struct BoxDef {
    bool walkable;
    Vector3 center;
    Vector3 size;
};

// The room: floor, four walls, a dividing wall and four props; all block bodies too.
const BoxDef kRoom[] = {
    {true, {0.f, -0.25f, 0.f}, {20.f, 0.5f, 40.f}},  {false, {0.f, 1.f, 20.25f}, {21.f, 2.f, 0.5f}},
    {false, {0.f, 1.f, -20.25f}, {21.f, 2.f, 0.5f}}, {false, {10.25f, 1.f, 0.f}, {0.5f, 2.f, 41.f}},
    {false, {-10.25f, 1.f, 0.f}, {0.5f, 2.f, 41.f}}, {false, {-3.f, 1.f, 0.f}, {14.f, 2.f, 0.5f}},
    {false, {5.f, 0.5f, 10.f}, {1.f, 1.f, 1.f}},     {false, {-6.f, 0.5f, -9.f}, {1.f, 1.f, 1.f}},
    {false, {2.f, 0.6f, -13.f}, {0.8f, 1.2f, 0.8f}}, {false, {-4.f, 0.6f, 14.f}, {0.8f, 1.2f, 0.8f}},
};

struct Throw {
    Vector3 position;
    Vector3 velocity;
};

// The same throws for both sides: a 20 x 25 grid over the room, random heights and speeds.
std::vector<Throw> MakeThrows(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    std::vector<Throw> out;
    out.reserve(kCoins);
    for (int i = 0; i < kCoins; ++i) {
        Vector3 p(-9.f + 0.9f * static_cast<float>(i % 20), 0.7f + 0.5f * unit(rng),
                  -18.f + 1.5f * static_cast<float>(i / 20));
        Vector3 v(unit(rng), 1.f + unit(rng), unit(rng));
        out.push_back({p, v});
    }
    return out;
}

// Navigation points and starts shared by both crowds.
struct Points {
    std::vector<Vector3> points;
    std::vector<Vector3> starts;
    const Vector3& Next(size_t& cursor) const { return points[cursor++ % points.size()]; }
};

// A coin's script with a physics-step hook, as the game's coins have.
class CoinScript : public Component {
public:
    float steps = 0.f;
    void FixedUpdate() override { steps += 1.f; }
};

// A walker's script: a new destination each time the last one is reached.
class Walker : public Component {
public:
    NavMeshAgent* agent = nullptr;
    const Points* points = nullptr;
    size_t* cursor = nullptr;
    void Update() override {
        if (agent->remainingDistance() <= kArrived) agent->SetDestination(points->Next(*cursor));
    }
};

class EngineWorld {
public:
    EngineWorld() {
        Debug::SetConsole(false);
        Random::InitState(7);
        physics = &engine.GetSystem<PhysicsWorld>();
        nav = &engine.GetSystem<NavMeshSystem>();
        for (const BoxDef& b : kRoom) {
            GameObject* go = GameObject::Create(b.walkable ? "Floor" : "Wall");
            go->transform().SetPosition(b.center);
            go->AddComponent<BoxCollider>()->size = b.size;
            auto* s = go->AddComponent<NavMeshSource>();
            s->kind = b.walkable ? NavMeshSourceKind::Walkable : NavMeshSourceKind::Obstacle;
            s->size = b.size;
        }
        if (!nav->Build()) std::abort();
        for (int i = 0; i < 4096; ++i) {
            NavMeshHit hit;
            const Vector3 p(Random::Range(-9.5f, 9.5f), 0.f, Random::Range(-19.5f, 19.5f));
            if (NavMesh::SamplePosition(p, hit, 1.f)) points.points.push_back(hit.position);
        }
        for (int i = 0; i < kAgents; ++i)
            points.starts.push_back(points.points[static_cast<size_t>(i) * 7 % points.points.size()]);

        for (int i = 0; i < kCoins; ++i) {
            GameObject* coin = GameObject::Create("Coin");
            coin->AddComponent<SphereCollider>()->radius = kCoinRadius;
            coinBodies.push_back(coin->AddComponent<Rigidbody>());
            coin->AddComponent<CoinScript>();
            coins.push_back(coin);
        }
        for (int i = 0; i < kAgents; ++i) {
            GameObject* go = GameObject::Create("Walker");
            go->transform().SetPosition(points.starts[static_cast<size_t>(i)]);
            auto* a = go->AddComponent<NavMeshAgent>();
            a->speed = 4.f;
            a->stoppingDistance = 0.5f;
            a->radius = kAgentRadius;
            a->height = kAgentHeight;
            auto* body = go->AddComponent<Rigidbody>();
            body->isKinematic = true;
            body->constraints = RigidbodyConstraints::FreezeRotation;
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->radius = kAgentRadius;
            capsule->height = kAgentHeight;
            capsule->center = Vector3(0.f, kAgentHeight * 0.5f, 0.f);
            auto* w = go->AddComponent<Walker>();
            w->agent = a;
            w->points = &points;
            w->cursor = &cursor;
            a->SetDestination(points.Next(cursor));
            agents.push_back(a);
        }
    }
    void Launch(const std::vector<Throw>& throws) {
        for (int i = 0; i < kCoins; ++i) {
            coins[static_cast<size_t>(i)]->transform().SetPosition(throws[static_cast<size_t>(i)].position);
            coinBodies[static_cast<size_t>(i)]->SetVelocity(throws[static_cast<size_t>(i)].velocity);
        }
    }
    void Frame() { engine.Tick(kStep); }

    Engine engine;
    PhysicsWorld* physics = nullptr;
    NavMeshSystem* nav = nullptr;
    Points points;
    size_t cursor = 0;
    std::vector<GameObject*> coins;
    std::vector<Rigidbody*> coinBodies;
    std::vector<NavMeshAgent*> agents;
};

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

// Per-step damping that matches v *= 1 / (1 + drag * dt), as the engine converts drag.
float Damping(float drag) {
    return 1.f - std::pow(1.f / (1.f + drag * kStep), 1.f / kStep);
}

// The bare libraries with the settings the engine gives its bodies and agents.
class RawWorld {
public:
    RawWorld(EngineWorld& like) : like_(like) {
        gCalculateCombinedFrictionCallback = &AverageFriction;
        world_->setGravity(btVector3(0.f, -9.81f, 0.f));
        world_->setForceUpdateAllAabbs(false);
        for (const BoxDef& b : kRoom) {
            auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            obj->setFriction(0.6f);
            obj->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, b.center.y, b.center.z)));
            world_->addCollisionObject(obj.get());
            shapes_.push_back(std::move(shape));
            statics_.push_back(std::move(obj));
        }
        btVector3 inertia;
        coinShape_.calculateLocalInertia(1.f, inertia);
        for (int i = 0; i < kCoins; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &coinShape_, inertia);
            info.m_friction = 0.6f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            info.m_angularDamping = Damping(0.05f);
            auto body = std::make_unique<btRigidBody>(info);
            world_->addRigidBody(body.get());
            coins_.push_back(std::move(body));
        }
        // The capsule stands on the agent's feet, so it is a child of a compound, as the
        // engine builds a body whose collider is off its origin.
        agentShape_.addChildShape(
            btTransform(btQuaternion::getIdentity(), btVector3(0.f, kAgentHeight * 0.5f, 0.f)), &capsule_);
        NavMeshSystemImpl& impl = like.nav->impl();
        crowd_ = dtAllocCrowd();
        if (!crowd_->init(256, 2.f, impl.mesh)) std::abort();
        NavMeshSystemImpl::ConfigureCrowd(*crowd_);
        const dtCrowdAgentParams params = NavMeshSystemImpl::ParamsOf(*like.agents.front());
        for (int i = 0; i < kAgents; ++i) {
            const Vector3& p = like.points.starts[static_cast<size_t>(i)];
            const int idx = crowd_->addAgent(&p.x, &params);
            if (idx < 0) std::abort();
            targets_.emplace_back(0.f);
            Send(idx);
            btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, &agentShape_);
            info.m_friction = 0.6f;
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world_->addRigidBody(body.get());
            walkers_.push_back(std::move(body));
        }
    }
    ~RawWorld() {
        for (auto& b : coins_) world_->removeRigidBody(b.get());
        for (auto& b : walkers_) world_->removeRigidBody(b.get());
        for (auto& o : statics_) world_->removeCollisionObject(o.get());
        dtFreeCrowd(crowd_);
    }
    void Launch(const std::vector<Throw>& throws) {
        for (int i = 0; i < kCoins; ++i) {
            btRigidBody& b = *coins_[static_cast<size_t>(i)];
            const Throw& t = throws[static_cast<size_t>(i)];
            btTransform tr = b.getWorldTransform();
            tr.setOrigin(btVector3(t.position.x, t.position.y, t.position.z));
            b.setWorldTransform(tr);
            b.setInterpolationWorldTransform(tr);
            b.setLinearVelocity(btVector3(t.velocity.x, t.velocity.y, t.velocity.z));
            b.activate(true);
            world_->updateSingleAabb(&b);
        }
    }
    // The same work as the engine's frame, in its order: physics, destinations, crowd,
    // and the kinematic capsules put where the crowd has the agents.
    void Frame() {
        world_->stepSimulation(kStep, 0);
        for (int i = 0; i < kAgents; ++i)
            if (dtVdist(crowd_->getAgent(i)->npos, &targets_[static_cast<size_t>(i)].x) <= kArrived) Send(i);
        crowd_->update(kStep, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const float* p = crowd_->getAgent(i)->npos;
            btRigidBody& b = *walkers_[static_cast<size_t>(i)];
            btTransform tr = b.getWorldTransform();
            tr.setOrigin(btVector3(p[0], p[1], p[2]));
            b.setWorldTransform(tr);
        }
    }

private:
    void Send(int idx) {
        Vector3 target = like_.points.Next(cursor_);
        const float extents[3] = {1.f, 2.f, 1.f};
        dtPolyRef ref = 0;
        NavMeshSystemImpl& impl = like_.nav->impl();
        impl.query->findNearestPoly(&target.x, extents, &impl.filter, &ref, &target.x);
        targets_[static_cast<size_t>(idx)] = target;
        crowd_->requestMoveTarget(idx, ref, &target.x);
    }

    EngineWorld& like_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_ =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    btSphereShape coinShape_{kCoinRadius};
    btCapsuleShape capsule_{kAgentRadius, kAgentHeight - 2.f * kAgentRadius};
    btCompoundShape agentShape_{true, 1};
    std::vector<std::unique_ptr<btRigidBody>> coins_;
    std::vector<std::unique_ptr<btRigidBody>> walkers_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Vector3> targets_;
    size_t cursor_ = 0;
};

void LaunchIfDue(long frame, EngineWorld& engineWorld, RawWorld* rawWorld) {
    if (frame % kCycle != 0) return;
    const std::vector<Throw> throws = MakeThrows(static_cast<unsigned>(frame / kCycle) + 1u);
    engineWorld.Launch(throws);
    if (rawWorld) rawWorld->Launch(throws);
}

void BM_WorldOverheadInterleaved(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    EngineWorld engineWorld;
    RawWorld rawWorld(engineWorld);
    long frame = 0;
    for (; frame < kWarmupFrames; ++frame) {
        LaunchIfDue(frame, engineWorld, &rawWorld);
        engineWorld.Frame();
        rawWorld.Frame();
    }
    double engineSeconds = 0.0, rawSeconds = 0.0;
    long allocs = 0;
    for (auto _ : state) {
        LaunchIfDue(frame, engineWorld, &rawWorld);
        const long before = g_allocations;
        const auto t0 = Clock::now();
        engineWorld.Frame();
        const auto t1 = Clock::now();
        allocs += g_allocations - before;
        rawWorld.Frame();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frame;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0.0 ? engineSeconds / rawSeconds : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["pairs"] = engineWorld.physics->contactPairCount();
    state.counters["on_mesh"] = engineWorld.nav->agentsOnNavMesh();
}
BENCHMARK(BM_WorldOverheadInterleaved)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The engine's frame alone, for a profile without the raw side in it.
void BM_EngineWorldFrame(benchmark::State& state) {
    EngineWorld engineWorld;
    long frame = 0;
    for (; frame < kWarmupFrames; ++frame) {
        LaunchIfDue(frame, engineWorld, nullptr);
        engineWorld.Frame();
    }
    for (auto _ : state) {
        if (frame % kCycle == 0) {
            state.PauseTiming();
            LaunchIfDue(frame, engineWorld, nullptr);
            state.ResumeTiming();
        }
        engineWorld.Frame();
        ++frame;
    }
}
BENCHMARK(BM_EngineWorldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
