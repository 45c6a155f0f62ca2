// What one analytics event costs the frame: a catalogue-shaped design event kept by the
// GameAnalytics and AppsFlyer stand-ins in the event store on a file (WAL, one commit per
// event), and the batch of 500 events the GameAnalytics lane reads and writes as JSON every
// 8 seconds (no collector: the batch is marked delivered at once).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Core.h"
#include "platform/sdk/AppsFlyerClient.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/GameAnalyticsClient.h"

namespace fs = std::filesystem;

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "mg-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const EventParams kParams = {{"Level", "12"}, {"Monster", "Alien"}, {"Days since install", "D3"}};

void AppsFlyerEventOnFile(benchmark::State& state) {
    BenchFolder dir;
    Debug::SetConsole(false);
    Engine engine;
    DesktopAnalytics::Current().OpenFolder(dir.path());
    IAppsFlyer& af = AppsFlyer::Current();
    af.InitSdk("key", "app", nullptr);
    af.StartSdk();
    for (auto _ : state) af.SendEvent("Level Started", kParams);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AppsFlyerEventOnFile)->Unit(benchmark::kMicrosecond);

void GameAnalyticsProgressionOnFile(benchmark::State& state) {
    BenchFolder dir;
    Debug::SetConsole(false);
    Engine engine;
    DesktopAnalytics::Current().OpenFolder(dir.path());
    IGameAnalytics& ga = GameAnalytics::Current();
    ga.Initialize();
    for (auto _ : state)
        ga.NewProgressionEvent(GAProgressionStatus::Start, {"Level Started", "12", "Alien"}, {});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GameAnalyticsProgressionOnFile)->Unit(benchmark::kMicrosecond);

// The frame that takes a full batch of 500 out of the store.
void GameAnalyticsBatchOfFiveHundred(benchmark::State& state) {
    BenchFolder dir;
    Debug::SetConsole(false);
    Engine engine;
    DesktopAnalytics& analytics = DesktopAnalytics::Current();
    analytics.OpenFolder(dir.path());
    BatchPolicy now = analytics.policy(AnalyticsService::GameAnalytics);
    now.firstDelay = now.interval = 0.0;
    analytics.SetPolicy(AnalyticsService::GameAnalytics, now);
    IGameAnalytics& ga = GameAnalytics::Current();
    ga.Initialize();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 500; ++i) ga.NewDesignEvent("Level Started");
        state.ResumeTiming();
        engine.Tick(1.f / 60.f);
    }
}
BENCHMARK(GameAnalyticsBatchOfFiveHundred)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
