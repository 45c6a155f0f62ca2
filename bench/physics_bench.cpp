// Cost of the physics step with 500 coins on a floor: the engine's fixed step (FixedUpdate
// dispatch, sync of settings and transforms, the Bullet step, contact gathering and
// delivery, transform write-back) set against a bare btDiscreteDynamicsWorld stepping the
// same bodies, in the same run. Coins are thrown up again every two seconds so they stay
// awake (spheres roll and rarely settle); a second pair of figures has them put to sleep,
// which shows the fixed cost of the engine's side when nothing moves.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace {

constexpr int kCoins = 500;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.15f;
constexpr int kCycle = 100;   // steps between throws
constexpr int kSettle = 200;  // steps after the throw before the coins are put to sleep

struct Throw {
    Vector3 position;
    Vector3 velocity;
};

// The same throws for both sides: a 25 x 20 grid, random heights and speeds.
std::vector<Throw> MakeThrows(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    std::vector<Throw> out;
    out.reserve(kCoins);
    for (int i = 0; i < kCoins; ++i) {
        Vector3 p(-6.f + 0.5f * static_cast<float>(i % 25), 0.7f + 0.5f * unit(rng),
                  -5.f + 0.5f * static_cast<float>(i / 25));
        Vector3 v(unit(rng), 1.f + unit(rng), unit(rng));
        out.push_back({p, v});
    }
    return out;
}

// A coin as the game has one: a body, a sphere, and a script with a physics-step hook.
class Coin : public Component {
public:
    float steps = 0.f;
    void FixedUpdate() override { steps += 1.f; }
};

class EngineCoins {
public:
    EngineCoins() {
        Debug::SetConsole(false);
        world = &engine.GetSystem<PhysicsWorld>();
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->size = {20.f, 1.f, 20.f};
        for (int i = 0; i < kCoins; ++i) {
            GameObject* coin = GameObject::Create("Coin");
            coin->AddComponent<SphereCollider>()->radius = kRadius;
            bodies.push_back(coin->AddComponent<Rigidbody>());
            coin->AddComponent<Coin>();
            coins.push_back(coin);
        }
    }
    void Launch(const std::vector<Throw>& throws) {
        for (int i = 0; i < kCoins; ++i) {
            coins[static_cast<size_t>(i)]->transform().SetPosition(throws[static_cast<size_t>(i)].position);
            bodies[static_cast<size_t>(i)]->SetVelocity(throws[static_cast<size_t>(i)].velocity);
        }
    }
    void SleepAll() {
        for (Rigidbody* rb : bodies) rb->Sleep();
    }
    // The whole engine frame of one fixed step.
    void Tick() { engine.Tick(kStep); }
    // The physics system's share of it alone.
    void PhysicsOnly() {
        world->FixedStep(kStep);
        world->AfterFixedStep();
    }

    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<GameObject*> coins;
    std::vector<Rigidbody*> bodies;
};

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

// The bare library with the settings the engine gives its bodies.
class RawCoins {
public:
    RawCoins() {
        gCalculateCombinedFrictionCallback = &AverageFriction;
        world_->setGravity(btVector3(0.f, -9.81f, 0.f));
        world_->setForceUpdateAllAabbs(false);
        btRigidBody::btRigidBodyConstructionInfo floorInfo(0.f, nullptr, &floorShape_);
        floorInfo.m_friction = 0.6f;
        floor_ = std::make_unique<btRigidBody>(floorInfo);
        floor_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.f, -0.5f, 0.f)));
        world_->addRigidBody(floor_.get());
        btVector3 inertia;
        sphere_.calculateLocalInertia(1.f, inertia);
        // The engine's angular drag 0.05 per second, as Bullet damping for a 0.02 s step.
        const float angularDamping = 1.f - std::pow(1.f / (1.f + 0.05f * kStep), 1.f / kStep);
        for (int i = 0; i < kCoins; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &sphere_, inertia);
            info.m_friction = 0.6f;
            info.m_linearSleepingThreshold = 0.1f;
            info.m_angularSleepingThreshold = 0.1f;
            info.m_angularDamping = angularDamping;
            auto body = std::make_unique<btRigidBody>(info);
            world_->addRigidBody(body.get());
            bodies_.push_back(std::move(body));
        }
    }
    ~RawCoins() {
        for (auto& b : bodies_) world_->removeRigidBody(b.get());
        world_->removeRigidBody(floor_.get());
    }
    void Launch(const std::vector<Throw>& throws) {
        for (int i = 0; i < kCoins; ++i) {
            btRigidBody& b = *bodies_[static_cast<size_t>(i)];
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
    void SleepAll() {
        for (auto& b : bodies_) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->setActivationState(ISLAND_SLEEPING);
        }
    }
    void Step() { world_->stepSimulation(kStep, 0); }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_ =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    btBoxShape floorShape_{btVector3(10.f, 0.5f, 10.f)};
    btSphereShape sphere_{kRadius};
    std::unique_ptr<btRigidBody> floor_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Throws every kCycle steps; `step` counts from 0.
template <typename F>
void MaybeThrow(long step, F&& launch) {
    if (step % kCycle == 0) launch(MakeThrows(static_cast<unsigned>(step / kCycle) + 1u));
}

void BM_EngineTick_Awake(benchmark::State& state) {
    EngineCoins coins;
    long step = 0;
    for (; step < kCycle; ++step) {
        MaybeThrow(step, [&](const std::vector<Throw>& t) { coins.Launch(t); });
        coins.Tick();
    }
    long allocs = 0;
    for (auto _ : state) {
        if (step % kCycle == 0) {
            state.PauseTiming();
            coins.Launch(MakeThrows(static_cast<unsigned>(step / kCycle) + 1u));
            state.ResumeTiming();
        }
        const long before = g_allocations;
        coins.Tick();
        allocs += g_allocations - before;
        ++step;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["pairs"] = coins.world->contactPairCount();
}
BENCHMARK(BM_EngineTick_Awake)->Unit(benchmark::kMicrosecond);

void BM_RawBullet_Awake(benchmark::State& state) {
    RawCoins coins;
    long step = 0;
    for (; step < kCycle; ++step) {
        MaybeThrow(step, [&](const std::vector<Throw>& t) { coins.Launch(t); });
        coins.Step();
    }
    for (auto _ : state) {
        if (step % kCycle == 0) {
            state.PauseTiming();
            coins.Launch(MakeThrows(static_cast<unsigned>(step / kCycle) + 1u));
            state.ResumeTiming();
        }
        coins.Step();
        ++step;
    }
}
BENCHMARK(BM_RawBullet_Awake)->Unit(benchmark::kMicrosecond);

// Both sides stepped alternately in one loop so they meet the same machine state; the
// counters give each side's cost per step and the ratio.
void Interleaved(benchmark::State& state, bool awake, bool wholeTick) {
    using Clock = std::chrono::steady_clock;
    EngineCoins engineCoins;
    RawCoins rawCoins;
    long step = 0;
    const long warmup = awake ? kCycle : kSettle;
    auto launchBoth = [&](const std::vector<Throw>& t) {
        engineCoins.Launch(t);
        rawCoins.Launch(t);
    };
    for (; step < warmup; ++step) {
        if (awake || step == 0) MaybeThrow(step, launchBoth);
        engineCoins.Tick();
        rawCoins.Step();
    }
    if (!awake) {
        engineCoins.SleepAll();
        rawCoins.SleepAll();
        for (int i = 0; i < 5; ++i, ++step) {
            engineCoins.Tick();
            rawCoins.Step();
        }
    }
    double engineSeconds = 0.0, rawSeconds = 0.0;
    long allocs = 0;
    for (auto _ : state) {
        if (awake) MaybeThrow(step, launchBoth);
        const long before = g_allocations;
        const auto t0 = Clock::now();
        if (wholeTick)
            engineCoins.Tick();
        else
            engineCoins.PhysicsOnly();
        const auto t1 = Clock::now();
        allocs += g_allocations - before;
        rawCoins.Step();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++step;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0.0 ? engineSeconds / rawSeconds : 0.0;
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / n;
    state.counters["pairs"] = engineCoins.world->contactPairCount();
    int sleeping = 0;
    for (Rigidbody* rb : engineCoins.bodies) sleeping += rb->IsSleeping() ? 1 : 0;
    state.counters["asleep"] = sleeping;
}

void BM_PhysicsOverhead_AwakeTick(benchmark::State& state) {
    Interleaved(state, true, true);
}
void BM_PhysicsOverhead_AwakeSystemOnly(benchmark::State& state) {
    Interleaved(state, true, false);
}
void BM_PhysicsOverhead_AsleepTick(benchmark::State& state) {
    Interleaved(state, false, true);
}
BENCHMARK(BM_PhysicsOverhead_AwakeTick)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_PhysicsOverhead_AwakeSystemOnly)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_PhysicsOverhead_AsleepTick)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
