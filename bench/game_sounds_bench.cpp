// What synthesising the game's sounds at start-up costs: every monster's voice, death
// sound and theme (the shipped game.json's monsters), the death cries, the bone crack and
// the wall hit (goal: under 200 ms).
#include <benchmark/benchmark.h>

#include "content/GameConfig.h"
#include "level/GameSounds.h"

namespace {

void BM_BuildAllSounds(benchmark::State& state) {
    content::GameConfig config;
    std::string error;
    if (!content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<GameSounds::MonsterTraits> traits = content::SoundTraits(config);
    size_t samples = 0;
    for (auto _ : state) {
        GameSounds::SoundSet set = GameSounds::Build(traits);
        samples = 0;
        for (const auto& m : set.monsters)
            samples += static_cast<size_t>(m.voice->samples() + m.death->samples() + m.theme->samples());
        for (const auto& c : set.enemyCries) samples += static_cast<size_t>(c->samples());
        benchmark::DoNotOptimize(set);
    }
    state.counters["audio_seconds"] = static_cast<double>(samples) / AudioClip::kFrequency;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * samples));
}
BENCHMARK(BM_BuildAllSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
