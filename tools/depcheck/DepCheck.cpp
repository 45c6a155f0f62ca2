/*
 * Tests a source tree's includes against a module graph and returns the violations as data,
 * leaving the printing to the caller. ReadGraph must succeed first, since Check looks up the
 * module of each file and of each quoted include in that graph through ModuleOf. Check then makes
 * two passes: one reads every file and notes which headers pull in a library, the next judges each
 * include. Modules under platform/ may use libraries; the others count as game code and face extra
 * rules. Matching is textual, with no preprocessing.
 */
#include "DepCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace depcheck {
namespace {

namespace fs = std::filesystem;

// The slash is part of the test, so a module named "platform" alone counts as game code.
bool IsPlatform(const std::string& module) {
    return module.rfind("platform/", 0) == 0;
}

// Stripping "\r" matters because getline leaves it in place when a file has CRLF endings.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The third-party libraries by the first part of their include paths.
bool IsLibraryHeader(const std::string& path) {
    // Plain prefixes: an entry without a slash, such as "SDL", covers "SDL.h" as well as
    // "SDL2/SDL.h".
    static const char* const kPrefixes[] = {"glm/",        "nlohmann/",  "SDL",         "bullet/",
                                            "btBullet",    "Bullet",     "LinearMath/", "recastnavigation/",
                                            "Detour",      "Recast",     "sqlite3",     "curl/",
                                            "libavformat", "libavcodec", "libavutil",   "libswscale",
                                            "GL/",         "GLES",       "EGL/",        "KHR/",
                                            "spdlog/",     "fmt/",       "tweeny",      "png.h",
                                            "CLI/",        "imgui",      "gtest/",      "gmock/",
                                            "benchmark/"};
    for (const char* p : kPrefixes)
        if (path.rfind(p, 0) == 0) return true;
    return false;
}

// The maths vocabulary (Vector3 and friends) is glm's: its one header is the exception.
bool MayExposeLibrary(const std::string& file) {
    return file == "platform/core/Math.h";
}

struct Include {
    int line;
    bool angle;
    std::string path;
};

// Appends each line to `lines` as it goes, so line number n sits at index n - 1. An include behind
// a false #if still counts, while one after // does not, since only blanks may precede the #.
std::vector<Include> ReadIncludes(const fs::path& file, std::vector<std::string>& lines) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
        ++n;
        lines.push_back(text);
        std::smatch m;
        if (std::regex_search(text, m, kInclude)) out.push_back({n, m[1] == "<", m[2]});
    }
    return out;
}

}  // namespace

bool ReadGraph(const std::string& text, Graph& graph, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    std::vector<std::string> platform;
    while (std::getline(in, raw)) {
        ++n;
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos || colon == 0) {
            error = "line " + std::to_string(n) + ": expected \"module: dependencies\"";
            return false;
        }
        const std::string module = Trim(line.substr(0, colon));
        if (graph.allowed.count(module)) {
            error = "line " + std::to_string(n) + ": module " + module + " is listed twice";
            return false;
        }
        std::set<std::string> deps;
        std::istringstream words(line.substr(colon + 1));
        std::string dep;
        while (words >> dep) {
            if (dep == "platform/*") {
                deps.insert(platform.begin(), platform.end());
            } else if (!graph.allowed.count(dep)) {
                // Listed lower first: the graph cannot hold a cycle.
                error = "line " + std::to_string(n) + ": " + module + " depends on " + dep +
                        ", which is not listed above it";
                return false;
            } else {
                deps.insert(dep);
            }
        }
        // Stored only after its dependencies are read, so a module that names itself is rejected
        // as not listed above. After an error, the graph still holds the modules of the earlier
        // lines.
        graph.allowed[module] = std::move(deps);
        if (IsPlatform(module)) platform.push_back(module);
    }
    return true;
}

std::string ModuleOf(const Graph& graph, const std::string& path) {
    std::string best;
    for (const auto& [module, deps] : graph.allowed) {
        // Requiring '/' right after the name keeps "levels/A.h" out of module "level". With both
        // "ui" and "ui/menu" listed, "ui/menu/A.h" goes to the longer one.
        if (path.size() > module.size() && path.compare(0, module.size(), module) == 0 &&
            path[module.size()] == '/' && module.size() > best.size())
            best = module;
    }
    return best;
}

std::vector<Problem> Check(const fs::path& root, const Graph& graph) {
    std::vector<Problem> problems;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    // First pass: the engine headers that show a library to whoever includes them.
    std::set<std::string> exposing;
    std::map<std::string, std::vector<Include>> includes;
    std::map<std::string, std::vector<std::string>> texts;
    for (const auto& file : files) {
        const std::string rel = fs::relative(file, root).generic_string();
        includes[rel] = ReadIncludes(file, texts[rel]);
        if (file.extension() != ".h" || MayExposeLibrary(rel)) continue;
        for (const auto& inc : includes[rel])
            if (inc.angle && IsLibraryHeader(inc.path)) exposing.insert(rel);
    }

    for (const auto& [rel, list] : includes) {
        const std::string module = ModuleOf(graph, rel);
        if (module.empty()) {
            problems.push_back({rel, 0, "is in no module of the graph"});
            continue;
        }
        const bool game = !IsPlatform(module);
        // at() cannot throw here: ModuleOf returned a key of this same map.
        const auto& allowed = graph.allowed.at(module);
        for (const auto& inc : list) {
            if (inc.angle) {
                // Module app is game code too, yet may include CLI/ headers.
                if (game && IsLibraryHeader(inc.path) && !(module == "app" && inc.path.rfind("CLI/", 0) == 0))
                    problems.push_back(
                        {rel, inc.line, "game code includes the library header <" + inc.path + ">"});
                continue;
            }
            // Quoted paths are resolved from the source root, not the including file's folder, so
            // a bare "A.h" is in no module even when it sits next to the includer.
            const std::string target = ModuleOf(graph, inc.path);
            if (target.empty()) {
                problems.push_back({rel, inc.line, "includes \"" + inc.path + "\", which is in no module"});
                continue;
            }
            // A module may include itself without listing it. Dependencies are not followed
            // transitively: each target must be in the module's own set.
            if (target != module && !allowed.count(target))
                problems.push_back(
                    {rel, inc.line, module + " may not include " + target + " (\"" + inc.path + "\")"});
            // Independent of the check above, so one include can yield two problems.
            if (game && exposing.count(inc.path))
                problems.push_back(
                    {rel, inc.line,
                     "includes \"" + inc.path + "\", which shows a library's types to game code"});
        }
        if (!game) continue;
        const auto& lines = texts.at(rel);
        // A raw text search, so a mention in a comment or string is reported too.
        for (size_t i = 0; i < lines.size(); ++i)
            for (const char* ns : {"glm::", "nlohmann::"})
                if (lines[i].find(ns) != std::string::npos)
                    problems.push_back({rel, static_cast<int>(i + 1),
                                        std::string("game code names the library namespace ") + ns});
    }
    return problems;
}

}  // namespace depcheck
