// Costs of the engine's frame: Update dispatch against a plain virtual loop, and routines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Core.h"

namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
    Routine Wait(float s) {
        for (;;) co_await WaitForSeconds(s);
    }
};

constexpr int kCount = 10000;

// The plain loops: the same virtual calls on the same objects, nothing else. A frame
// with no fixed step makes two passes, Update then LateUpdate, so the baseline does too.
void BM_PlainVirtualLoop(benchmark::State& state) {
    Engine engine;
    std::vector<Component*> comps;
    for (int i = 0; i < kCount; ++i) comps.push_back(GameObject::Create("t")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (Component* c : comps) c->Update();
        for (Component* c : comps) c->LateUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

// A whole engine frame for the same 10,000 components, with no fixed step due.
void BM_EngineUpdateDispatch(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    engine.Tick(0.f);                      // starts them
    engine.clock().fixedDeltaTime = 1e9f;  // no fixed steps: measure the Update pass
    Time::SetTimeScale(0.f);
    for (auto _ : state) {
        engine.Tick(0.f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineUpdateDispatch);

// A whole frame of 10,000 components, each with a routine waiting WaitForSeconds.
void BM_TenThousandWaitingRoutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount; ++i) {
        auto* t = GameObject::Create("t")->AddComponent<Ticker>();
        t->StartRoutine(t->Wait(1000.f));
    }
    engine.Tick(1 / 60.f);
    for (auto _ : state) engine.Tick(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TenThousandWaitingRoutines);

// The same frame without routines, to separate their share.
void BM_TenThousandComponentsNoRoutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    engine.Tick(1 / 60.f);
    for (auto _ : state) engine.Tick(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TenThousandComponentsNoRoutines);

}  // namespace

// A frame of a small scene with nothing queued for the main thread, and then with one
// worker result a frame: the idle frame must allocate nothing.
void BM_IdleFrameAndMainThreadQueue(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10; ++i) GameObject::Create("t")->AddComponent<Ticker>();
    engine.Tick(1 / 60.f);
    const bool post = state.range(0) != 0;
    int delivered = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        if (post) engine.mainThread().Post([&delivered] { ++delivered; });
        engine.Tick(1 / 60.f);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                        static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(delivered);
}
BENCHMARK(BM_IdleFrameAndMainThreadQueue)->Arg(0)->Arg(1)->ArgNames({"posts"});

BENCHMARK_MAIN();
