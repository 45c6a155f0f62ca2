// Cost of a navigation frame: 200 agents walking a room with a few obstacles, each sent
// to a new random point when it arrives. The engine's frame (the game re-sending
// destinations through NavMeshAgent, then NavMeshSystem::Update with its transform sync)
// is set against a bare dtCrowd driven the same way on the same mesh, in the same run.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/Core.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshDetail.h"

// Every allocation of the process is counted, Detour's included, so a frame can show it
// allocates nothing.
namespace {
void* CountedAlloc(size_t size, dtAllocHint) {
    ++g_allocations;
    return std::malloc(size);
}
}  // namespace

namespace {

constexpr int kAgents = 200;
constexpr float kFrame = 1.f / 60.f;
constexpr float kArrived = 0.6f;
constexpr int kWarmupFrames = 120;

// One 20 x 40 room with walls round it, crates, barrels and a dividing wall.
class NavRoom {
public:
    NavRoom() {
        dtAllocSetCustom(CountedAlloc, std::free);
        Debug::SetConsole(false);
        Random::InitState(7);
        Box(NavMeshSourceKind::Walkable, Vector3(0.f, -0.25f, 0.f), Vector3(20.f, 0.5f, 40.f));
        Box(NavMeshSourceKind::Obstacle, Vector3(0.f, 1.f, 20.25f), Vector3(21.f, 2.f, 0.5f));
        Box(NavMeshSourceKind::Obstacle, Vector3(0.f, 1.f, -20.25f), Vector3(21.f, 2.f, 0.5f));
        Box(NavMeshSourceKind::Obstacle, Vector3(10.25f, 1.f, 0.f), Vector3(0.5f, 2.f, 41.f));
        Box(NavMeshSourceKind::Obstacle, Vector3(-10.25f, 1.f, 0.f), Vector3(0.5f, 2.f, 41.f));
        Box(NavMeshSourceKind::Obstacle, Vector3(-3.f, 1.f, 0.f), Vector3(14.f, 2.f, 0.5f));
        Box(NavMeshSourceKind::Obstacle, Vector3(5.f, 0.5f, 10.f), Vector3(1.f, 1.f, 1.f));
        Box(NavMeshSourceKind::Obstacle, Vector3(-6.f, 0.5f, -9.f), Vector3(1.f, 1.f, 1.f));
        Box(NavMeshSourceKind::Obstacle, Vector3(2.f, 0.6f, -13.f), Vector3(0.8f, 1.2f, 0.8f));
        Box(NavMeshSourceKind::Obstacle, Vector3(-4.f, 0.6f, 14.f), Vector3(0.8f, 1.2f, 0.8f));
        nav = &engine.GetSystem<NavMeshSystem>();
        if (!nav->Build()) std::abort();

        for (int i = 0; i < 4096; ++i) {
            NavMeshHit hit;
            const Vector3 p(Random::Range(-9.5f, 9.5f), 0.f, Random::Range(-19.5f, 19.5f));
            if (NavMesh::SamplePosition(p, hit, 1.f)) points.push_back(hit.position);
        }
        for (int i = 0; i < kAgents; ++i)
            starts.push_back(points[static_cast<size_t>(i) * 7 % points.size()]);
    }

    void Box(NavMeshSourceKind kind, const Vector3& center, const Vector3& size) {
        GameObject* go = GameObject::Create("Source");
        go->transform().SetPosition(center);
        auto* s = go->AddComponent<NavMeshSource>();
        s->kind = kind;
        s->size = size;
    }
    const Vector3& NextPoint(size_t& cursor) const { return points[cursor++ % points.size()]; }

    Engine engine;
    NavMeshSystem* nav = nullptr;
    std::vector<Vector3> points;
    std::vector<Vector3> starts;
};

// The engine's side: agents on game objects, driven as the game drives them.
class EngineCrowd {
public:
    explicit EngineCrowd(NavRoom& room) : room_(room) {
        for (int i = 0; i < kAgents; ++i) {
            GameObject* go = GameObject::Create("Walker");
            go->transform().SetPosition(room.starts[static_cast<size_t>(i)]);
            auto* a = go->AddComponent<NavMeshAgent>();
            a->speed = 4.f;
            a->stoppingDistance = 0.5f;
            a->SetDestination(room.NextPoint(cursor_));
            agents_.push_back(a);
        }
    }
    void Frame() {
        for (NavMeshAgent* a : agents_)
            if (a->remainingDistance() <= kArrived) a->SetDestination(room_.NextPoint(cursor_));
        room_.nav->Update(kFrame);
    }
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

private:
    NavRoom& room_;
    std::vector<NavMeshAgent*> agents_;
    size_t cursor_ = 0;
};

// The bare library: a crowd of its own on the same mesh with the same parameters.
class RawCrowd {
public:
    RawCrowd(NavRoom& room, const NavMeshAgent& like) : room_(room) {
        NavMeshSystemImpl& impl = room.nav->impl();
        crowd_ = dtAllocCrowd();
        if (!crowd_->init(256, 2.f, impl.mesh)) std::abort();
        NavMeshSystemImpl::ConfigureCrowd(*crowd_);
        const dtCrowdAgentParams params = NavMeshSystemImpl::ParamsOf(like);
        for (int i = 0; i < kAgents; ++i) {
            const Vector3& p = room.starts[static_cast<size_t>(i)];
            const int idx = crowd_->addAgent(&p.x, &params);
            if (idx < 0) std::abort();
            targets_.emplace_back(0.f);
            Send(idx);
        }
    }
    ~RawCrowd() { dtFreeCrowd(crowd_); }
    void Frame() {
        for (int i = 0; i < kAgents; ++i)
            if (dtVdist(crowd_->getAgent(i)->npos, &targets_[static_cast<size_t>(i)].x) <= kArrived) Send(i);
        crowd_->update(kFrame, nullptr);
    }

private:
    void Send(int idx) {
        Vector3 target = room_.NextPoint(cursor_);
        const float extents[3] = {1.f, 2.f, 1.f};
        dtPolyRef ref = 0;
        room_.nav->impl().query->findNearestPoly(&target.x, extents, &room_.nav->impl().filter, &ref,
                                                 &target.x);
        targets_[static_cast<size_t>(idx)] = target;
        crowd_->requestMoveTarget(idx, ref, &target.x);
    }
    NavRoom& room_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Vector3> targets_;
    size_t cursor_ = 0;
};

void BM_EngineNavFrame(benchmark::State& state) {
    NavRoom room;
    EngineCrowd crowd(room);
    for (int i = 0; i < kWarmupFrames; ++i) crowd.Frame();
    const long before = g_allocations;
    for (auto _ : state) crowd.Frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_EngineNavFrame)->Unit(benchmark::kMicrosecond);

void BM_RawCrowdFrame(benchmark::State& state) {
    NavRoom room;
    NavMeshAgent like;
    like.speed = 4.f;
    RawCrowd crowd(room, like);
    for (int i = 0; i < kWarmupFrames; ++i) crowd.Frame();
    const long before = g_allocations;
    for (auto _ : state) crowd.Frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_RawCrowdFrame)->Unit(benchmark::kMicrosecond);

// Both crowds in one room, frames interleaved so they meet the same machine state; the
// counters give each side's cost per frame and the ratio.
void BM_NavOverheadInterleaved(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    NavRoom room;
    EngineCrowd engineCrowd(room);
    RawCrowd rawCrowd(room, *engineCrowd.agents().front());
    for (int i = 0; i < kWarmupFrames; ++i) {
        engineCrowd.Frame();
        rawCrowd.Frame();
    }
    double engineSeconds = 0.0, rawSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engineCrowd.Frame();
        const auto t1 = Clock::now();
        rawCrowd.Frame();
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["ratio"] = rawSeconds > 0.0 ? engineSeconds / rawSeconds : 0.0;
}
BENCHMARK(BM_NavOverheadInterleaved)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
