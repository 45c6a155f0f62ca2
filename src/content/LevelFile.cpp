#include "content/LevelFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "content/GameConfig.h"

namespace content {

namespace {

constexpr const char* kLegend = " .#%D~O*PeEbxgnthcX";

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool ParseFlag(const std::string& v, bool& out) {
    if (v == "yes" || v == "true" || v == "1") {
        out = true;
        return true;
    }
    if (v == "no" || v == "false" || v == "0") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace

int LevelDef::Count(Cell c) const {
    int n = 0;
    for (const auto& r : rows) n += static_cast<int>(std::count(r.begin(), r.end(), static_cast<char>(c)));
    return n;
}

bool IsWalkable(Cell c) {
    switch (c) {
        case Cell::Void:
        case Cell::Wall:
        case Cell::FragmentWall:
        case Cell::Water:
        case Cell::Hole: return false;
        default: return true;
    }
}

bool ParseLevel(const std::string& text, const std::string& fileName, LevelDef& out, std::string& error) {
    auto fail = [&](int line, int col, const std::string& what) {
        error = fileName + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
        return false;
    };
    LevelDef def;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool inGrid = false;
    int gridFirstLine = 0;
    std::vector<int> rowLines;
    int playerLine = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (!inGrid) {
            std::string line = Trim(raw);
            if (line.empty() || line[0] == ';') continue;
            if (line == "grid:") {
                inGrid = true;
                gridFirstLine = lineNo + 1;
                continue;
            }
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                return fail(lineNo, 1, "expected \"key: value\" or \"grid:\", found \"" + line + "\"");
            std::string key = Trim(line.substr(0, colon));
            std::string value = Trim(line.substr(colon + 1));
            size_t valueAt = raw.find_first_not_of(" \t", raw.find(':') + 1);
            int valueCol = static_cast<int>(valueAt == std::string::npos ? raw.size() : valueAt) + 1;
            if (key == "name") {
                if (value.empty()) return fail(lineNo, valueCol, "the level's name is empty");
                def.name = value;
            } else if (key == "boss" || key == "interstitial" || key == "review") {
                bool v = false;
                if (!ParseFlag(value, v)) return fail(lineNo, valueCol, key + " must be yes or no, not \"" + value + "\"");
                (key == "boss" ? def.isBossLevel : key == "interstitial" ? def.isShowInterstitial
                                                                          : def.isShowRequestStoreReview) = v;
            } else if (key == "speed") {
                char* end = nullptr;
                float v = std::strtof(value.c_str(), &end);
                if (value.empty() || *end != '\0' || !(v > 0.f && v <= 50.f))
                    return fail(lineNo, valueCol, "speed must be a number above 0 and at most 50, not \"" + value + "\"");
                def.monsterSpeed = v;
            } else {
                return fail(lineNo, 1, "unknown key \"" + key + "\" (name, boss, interstitial, review, speed, grid)");
            }
            continue;
        }
        // Grid lines: trailing blanks are void; a line may be shorter than the widest.
        std::string row = raw;
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (row.empty() && def.rows.empty()) {
            ++gridFirstLine;
            continue;
        }
        for (size_t c = 0; c < row.size(); ++c) {
            char ch = row[c];
            if (ch == '\t') return fail(lineNo, static_cast<int>(c) + 1, "a tab in the grid (use spaces for void cells)");
            if (!std::strchr(kLegend, ch))
                return fail(lineNo, static_cast<int>(c) + 1,
                            std::string("unknown cell '") + ch + "' (see the legend of level files in the README)");
            if (ch == 'P') {
                if (def.playerRow >= 0)
                    return fail(lineNo, static_cast<int>(c) + 1,
                                "a second monster start 'P' (the first is on line " + std::to_string(playerLine) + ")");
                def.playerRow = static_cast<int>(def.rows.size());
                playerLine = lineNo;
                def.playerCol = static_cast<int>(c);
            }
        }
        def.rows.push_back(row);
        rowLines.push_back(lineNo);
        if (static_cast<int>(def.rows.size()) > kMaxGridSide)
            return fail(lineNo, 1, "the grid has more than " + std::to_string(kMaxGridSide) + " rows");
        if (static_cast<int>(row.size()) > kMaxGridSide)
            return fail(lineNo, kMaxGridSide + 1, "the row is longer than " + std::to_string(kMaxGridSide) + " cells");
    }
    while (!def.rows.empty() && Trim(def.rows.back()).empty()) {
        def.rows.pop_back();
        rowLines.pop_back();
    }
    if (!inGrid || def.rows.empty()) return fail(lineNo + 1, 1, "no \"grid:\" section with at least one row");
    def.height = static_cast<int>(def.rows.size());
    for (auto& r : def.rows) def.width = std::max(def.width, static_cast<int>(r.size()));
    for (auto& r : def.rows) r.resize(def.width, ' ');
    if (def.playerRow < 0) return fail(gridFirstLine, 1, "the grid has no monster start 'P'");
    if (def.Count(Cell::NavPoint) == 0)
        return fail(gridFirstLine, 1, "the grid has no navigation point '*' (enemies need somewhere to walk)");
    if (def.Count(Cell::Enemy) + def.Count(Cell::FatEnemy) == 0 && def.Count(Cell::Exit) == 0)
        return fail(gridFirstLine, 1, "the level has neither enemies nor an exit block 'X': it could never be won");
    // Every enemy needs floor around it to walk; one boxed in by walls is a design slip.
    for (int r = 0; r < def.height; ++r)
        for (int c = 0; c < def.width; ++c) {
            Cell cell = def.At(r, c);
            if (cell != Cell::Enemy && cell != Cell::FatEnemy && cell != Cell::Player) continue;
            bool open = IsWalkable(def.At(r - 1, c)) || IsWalkable(def.At(r + 1, c)) || IsWalkable(def.At(r, c - 1)) ||
                        IsWalkable(def.At(r, c + 1));
            if (!open)
                return fail(rowLines[r], c + 1, std::string("'") + static_cast<char>(cell) +
                                                    "' has no floor next to it to move on");
        }
    if (def.name.empty()) def.name = "Level";
    out = std::move(def);
    return true;
}

bool LoadLevelFile(const std::string& path, LevelDef& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
        if (text.size() > (1u << 20)) {
            std::fclose(f);
            error = path + ": larger than 1 MiB";
            return false;
        }
    }
    std::fclose(f);
    return ParseLevel(text, path, out, error);
}

std::string LevelPath(const std::string& levelName) { return AssetsFolder() + "/levels/" + levelName + ".txt"; }

}  // namespace content
