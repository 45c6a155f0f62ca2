// The include check: every #include of the source tree follows the module graph of
// src/modules.txt, and no game file reaches a third-party library's headers.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace depcheck {

struct Graph {
    // Module folder ("platform/core", "level") -> the modules it may include.
    std::map<std::string, std::set<std::string>> allowed;
};

struct Problem {
    std::string file;  // relative to the source root
    int line = 0;
    std::string what;
};

// Reads the graph; on a malformed line returns false with `error` naming the line.
bool ReadGraph(const std::string& text, Graph& graph, std::string& error);

// The module a path under the source root belongs to (the longest module prefix), or "".
std::string ModuleOf(const Graph& graph, const std::string& relativePath);

// Checks every .h and .cpp under `root`.
std::vector<Problem> Check(const std::filesystem::path& root, const Graph& graph);

}  // namespace depcheck
