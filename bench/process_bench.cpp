// The game as a player's device runs it: the whole process, from exec to exit, headless.
// ColdStart is one frame from a fresh data folder (the first start of an install);
// FiveLevels is the autoplay through the five first levels, as a multiple of real time
// (the game time the run reports over the wall time it took).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A fresh, empty folder under the system's temporary folder; removed with the object.
struct FreshFolder {
    fs::path path;
    FreshFolder() {
        std::string pattern = (fs::temp_directory_path() / "mg-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~FreshFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Runs the game with `args`, its output into `log`; the wall seconds it took.
double Run(std::vector<std::string> args, const fs::path& log) {
    args.insert(args.begin(), MG_GAME_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&files);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the game failed; its output is in %s\n", log.c_str());
        std::abort();
    }
    return seconds;
}

// The game time of the run, from its closing line ("... frames, 125.2 s of game time").
double GameSeconds(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    double seconds = 0.0;
    while (std::getline(in, line)) {
        const size_t at = line.find(" s of game time");
        if (at == std::string::npos) continue;
        const size_t start = line.rfind(' ', at - 1);
        seconds = std::atof(line.substr(start + 1, at - start - 1).c_str());
    }
    return seconds;
}

void BM_ColdStart(benchmark::State& state) {
    double total = 0.0;
    for (auto _ : state) {
        FreshFolder data;
        const double s =
            Run({"--headless", "--frames", "1", "--data-dir", data.path.string()}, data.path / "log");
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["ms"] = total / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FiveLevels(benchmark::State& state) {
    double wall = 0.0, game = 0.0;
    for (auto _ : state) {
        FreshFolder data;
        const fs::path log = data.path / "log";
        const double s =
            Run({"--headless", "--autoplay", "5", "--seed", "1", "--data-dir", data.path.string()}, log);
        state.SetIterationTime(s);
        wall += s;
        game += GameSeconds(log);
    }
    state.counters["game_s"] = game / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = wall > 0.0 ? game / wall : 0.0;
}
BENCHMARK(BM_FiveLevels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
