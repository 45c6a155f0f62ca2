// The cost of drawing a level of fifty enemies on the software renderer (Mesa llvmpipe
// under Xvfb here): a whole frame (simulation and drawing) and the drawing alone, at the
// window's default 540 x 960, with the draw calls, triangles and renderers of a frame as
// counters. Needs a display: run it under xvfb-run. With MG_RENDER_BENCH_PNG set to a
// file name it also saves the frame it measures there, to look at.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "content/GameConfig.h"
#include "content/LevelBuilder.h"
#include "content/LevelFile.h"
#include "core/GameData.h"
#include "platform/core/Core.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Screen.h"
#include "platform/window/Window.h"

namespace {
std::atomic<long> g_allocations{0};
// Out of line, so the compiler does not pair an inlined new with this free.
[[gnu::noinline]] void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace

// Counted, so a frame's allocations show next to its time (a steady frame should make none).
void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Five rows of ten enemies between navigation points; the monster walled into its cell
// at the bottom, so the run never ends while it is measured.
std::string FiftyEnemyLevel() {
    std::string grid = "name: Render50\ninterstitial: no\ngrid:\n";
    grid += "#######################\n";
    for (int band = 0; band < 5; ++band) {
        grid += "#.*.......*.......*...#\n";
        grid += "#.e.e.e.e.e.e.e.e.e.e.#\n";
        grid += "#.....................#\n";
    }
    grid += "#.....................#\n";
    grid += "#.........###.........#\n";
    grid += "#.........#P#.........#\n";
    grid += "#.........#.#.........#\n";
    grid += "#######################\n";
    return grid;
}

struct LevelRig {
    std::unique_ptr<Window> window;
    Settings settings;
    std::unique_ptr<Engine> engine;
    GLRenderer* renderer = nullptr;
    std::string error;

    bool Open() {
        WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.hidden = true;
        wo.vsync = false;
        window = Window::Open(wo, error);
        if (!window) return false;
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
        Debug::SetMinimumLevel(LogLevel::Error);
        content::GameConfig config;
        if (!content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) return false;
        engine = std::make_unique<Engine>();
        Random::InitState(7);
        Screen::SetSize(kWidth, kHeight);
        engine->GetSystem<PhysicsWorld>();
        engine->GetSystem<NavMeshSystem>();
        renderer = &engine->GetSystem<GLRenderer>();
        if (!renderer->Initialize(window->dialect(), error)) return false;
        if (!renderer->UseOffscreenTarget(kWidth, kHeight, error)) return false;
        {
            BuildScope scope;
            auto* data = GameObject::Create("GameData")->AddComponent<GameData>();
            content::ApplyGameConfig(config, *data);
            data->SetEnabled(false);  // its start would load the first level
        }
        content::LevelDef def;
        if (!content::ParseLevel(FiftyEnemyLevel(), "render50.txt", def, error)) return false;
        SceneManager::RegisterScene("Render50", [def](Scene&) { content::BuildLevel(def); });
        if (!engine->LoadSceneNow("Render50")) {
            error = "the level does not load";
            return false;
        }
        engine->StepFrames(10);
        if (const char* png = std::getenv("MG_RENDER_BENCH_PNG")) SaveFrame(png);
        return true;
    }
    void SaveFrame(const std::string& path) {
        renderer->DrawFrame();
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        std::string why;
        if (!renderer->ReadPixels(rgba, w, h) || !Screenshot::WritePng(path, w, h, rgba, why))
            std::cerr << "render_bench: the frame is not saved to " << path << " " << why << "\n";
    }
    ~LevelRig() {
        engine.reset();
        Settings::SetCurrent(nullptr);
        window.reset();
    }
};

void Report(benchmark::State& state, const RenderStats& s) {
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["mesh_renderers"] = s.meshRenderers;
    state.counters["culled"] = s.culled;
}

void BM_Level50_WholeFrame(benchmark::State& state) {
    LevelRig rig;
    if (!rig.Open()) {
        state.SkipWithError(("no level to draw: " + rig.error).c_str());
        return;
    }
    for (auto _ : state) {
        rig.engine->Tick(1.f / 60.f);
        rig.renderer->Finish();
    }
    Report(state, rig.renderer->stats());
}
BENCHMARK(BM_Level50_WholeFrame)->Unit(benchmark::kMillisecond);

void BM_Level50_DrawOnly(benchmark::State& state) {
    LevelRig rig;
    if (!rig.Open()) {
        state.SkipWithError(("no level to draw: " + rig.error).c_str());
        return;
    }
    rig.renderer->drawEveryFrame = false;
    rig.renderer->DrawFrame();  // first uploads
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        rig.renderer->DrawFrame();
        rig.renderer->Finish();
        ++frames;
    }
    Report(state, rig.renderer->stats());
    // The driver's own allocations count too (llvmpipe makes some per frame).
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(g_allocations.load() - before) / frames : 0.0;
}
BENCHMARK(BM_Level50_DrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
