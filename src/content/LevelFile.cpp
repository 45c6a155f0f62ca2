#include "content/LevelFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string_view>

#include "content/GameConfig.h"

namespace content {

namespace {

constexpr std::string_view kLegend = " .#%D~O*PeEbxgnthcXBSV";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr float kMinSpeed = 0.5f;
constexpr float kMaxSpeed = 50.f;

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

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The column of byte `at` as a designer's editor counts it: one a character, however many
// bytes UTF-8 gives it.
int ColumnOf(const std::string& line, size_t at) {
    int column = 1;
    for (size_t i = 0; i < at && i < line.size(); ++i) column += !IsContinuationByte(line[i]);
    return column;
}

// The character starting at byte `at`, for a message: a whole UTF-8 sequence, or a byte
// that is none written as \xNN.
std::string CharacterAt(const std::string& line, size_t at) {
    size_t end = at + 1;
    while (end < line.size() && IsContinuationByte(line[end]) && end - at < 4) ++end;
    const unsigned char lead = static_cast<unsigned char>(line[at]);
    const size_t expected = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (lead >= 0x20 && expected == end - at && lead != 0x7F) return line.substr(at, end - at);
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", lead);
    return hex;
}

}  // namespace

int LevelDef::Count(Cell c) const {
    int n = 0;
    for (const auto& r : rows) n += static_cast<int>(std::count(r.begin(), r.end(), static_cast<char>(c)));
    return n;
}

int LevelDef::CountOpponents() const {
    return Count(Cell::Enemy) + Count(Cell::FatEnemy) + Count(Cell::Boss) + Count(Cell::Defender) +
           Count(Cell::PvPBot);
}

bool IsOpponent(Cell c) {
    return c == Cell::Enemy || c == Cell::FatEnemy || c == Cell::Boss || c == Cell::Defender ||
           c == Cell::PvPBot;
}

bool IsWalkable(Cell c) {
    switch (c) {
        case Cell::Void:
        case Cell::Wall:
        case Cell::FragmentWall:
        case Cell::Water:
        case Cell::Hole:
            return false;
        default:
            return true;
    }
}

bool ParseLevel(const std::string& text, const std::string& fileName, LevelDef& out, std::string& error) {
    auto fail = [&](int line, int col, const std::string& what) {
        error = fileName + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " + what;
        return false;
    };
    LevelDef def;
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of the level.
    std::istringstream in(text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0
                              ? text.substr(kByteOrderMark.size())
                              : text);
    std::string raw;
    int lineNo = 0;
    bool inGrid = false;
    int gridFirstLine = 0;
    std::vector<int> rowLines;
    int playerLine = 0;
    int bossLine = 0, bossColumn = 0;
    std::map<std::string, int> keyLines;  // the line each header key was given on
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // A NUL is never text a designer typed (and would end the line for most of the code
        // that reads it): a file holding one was damaged or is not a level file.
        if (size_t nul = raw.find('\0'); nul != std::string::npos)
            return fail(lineNo, ColumnOf(raw, nul), "a NUL byte (the file is damaged or not a text file)");
        // ';' starts a comment running to the end of the line, in the header and the grid
        // alike (no cell is a ';'). A line holding nothing else is skipped.
        const size_t comment = raw.find(';');
        const std::string content = raw.substr(0, comment);
        if (comment != std::string::npos && Trim(content).empty()) continue;
        if (!inGrid) {
            std::string line = Trim(content);
            if (line.empty()) continue;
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
            size_t valueAt = content.find_first_not_of(" \t", content.find(':') + 1);
            int valueCol = ColumnOf(content, valueAt == std::string::npos ? content.size() : valueAt);
            const bool known =
                key == "name" || key == "boss" || key == "interstitial" || key == "review" || key == "speed";
            if (!known)
                return fail(lineNo, 1,
                            "unknown key \"" + key + "\" (name, boss, interstitial, review, speed, grid)");
            if (auto [first, fresh] = keyLines.emplace(key, lineNo); !fresh)
                return fail(lineNo, 1,
                            "\"" + key + "\" is given twice (first on line " + std::to_string(first->second) +
                                ", again on line " + std::to_string(lineNo) + ")");
            if (key == "name") {
                if (value.empty()) return fail(lineNo, valueCol, "the level's name is empty");
                def.name = value;
            } else if (key == "boss" || key == "interstitial" || key == "review") {
                bool v = false;
                if (!ParseFlag(value, v))
                    return fail(lineNo, valueCol, key + " must be yes or no, not \"" + value + "\"");
                (key == "boss"           ? def.isBossLevel
                 : key == "interstitial" ? def.isShowInterstitial
                                         : def.isShowRequestStoreReview) = v;
            } else {
                // Below half a unit a second the monster cannot reach the enemies before a
                // level's timers run out; above fifty it leaves the room in a frame.
                char* end = nullptr;
                float v = std::strtof(value.c_str(), &end);
                if (value.empty() || *end != '\0' || !(v >= kMinSpeed && v <= kMaxSpeed))
                    return fail(
                        lineNo, valueCol,
                        "speed must be a number from 0.5 to 50 (units a second), not \"" + value + "\"");
                def.monsterSpeed = v;
            }
            continue;
        }
        // Grid lines: trailing blanks are void; a line may be shorter than the widest.
        std::string row = content;
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (row.empty() && def.rows.empty()) {
            ++gridFirstLine;
            continue;
        }
        for (size_t c = 0; c < row.size(); ++c) {
            char ch = row[c];
            const int column = ColumnOf(row, c);
            if (ch == '\t') return fail(lineNo, column, "a tab in the grid (use spaces for void cells)");
            if (kLegend.find(ch) == std::string_view::npos)
                return fail(lineNo, column,
                            "unknown cell '" + CharacterAt(row, c) +
                                "' (see the legend of level files in the README)");
            if (ch == 'P') {
                if (def.playerRow >= 0)
                    return fail(lineNo, column,
                                "a second monster start 'P' (the first is on line " +
                                    std::to_string(playerLine) + ")");
                def.playerRow = static_cast<int>(def.rows.size());
                playerLine = lineNo;
                def.playerCol = static_cast<int>(c);
            }
            if (ch == 'B') {
                // One boss a level: the music, the boss sounds and the win panel follow it.
                if (bossLine > 0)
                    return fail(lineNo, column,
                                "a second boss 'B' (the first is on line " + std::to_string(bossLine) + ")");
                bossLine = lineNo;
                bossColumn = column;
            }
        }
        def.rows.push_back(row);
        rowLines.push_back(lineNo);
        if (static_cast<int>(def.rows.size()) > kMaxGridSide)
            return fail(lineNo, 1, "the grid has more than " + std::to_string(kMaxGridSide) + " rows");
        if (static_cast<int>(row.size()) > kMaxGridSide)
            return fail(lineNo, kMaxGridSide + 1,
                        "the row is longer than " + std::to_string(kMaxGridSide) + " cells");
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
        return fail(gridFirstLine, 1,
                    "the grid has no navigation point '*' (enemies need somewhere to walk)");
    if (def.CountOpponents() == 0 && def.Count(Cell::Exit) == 0)
        return fail(gridFirstLine, 1,
                    "the level has neither enemies nor an exit block 'X': it could never be won");
    // A boss level pays a boss level's rewards; it has its boss, and only it has one.
    if (bossLine > 0 && !def.isBossLevel)
        return fail(bossLine, bossColumn, "a boss 'B' in a level that is no boss level (add \"boss: yes\")");
    if (def.isBossLevel && bossLine == 0)
        return fail(gridFirstLine, 1, "a boss level (\"boss: yes\") whose grid has no boss 'B'");
    // Every enemy needs floor around it to walk; one boxed in by walls is a design slip.
    for (int r = 0; r < def.height; ++r)
        for (int c = 0; c < def.width; ++c) {
            Cell cell = def.At(r, c);
            if (!IsOpponent(cell) && cell != Cell::Player) continue;
            bool open = IsWalkable(def.At(r - 1, c)) || IsWalkable(def.At(r + 1, c)) ||
                        IsWalkable(def.At(r, c - 1)) || IsWalkable(def.At(r, c + 1));
            if (!open)
                return fail(
                    rowLines[r], c + 1,
                    std::string("'") + static_cast<char>(cell) + "' has no floor next to it to move on");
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

std::string LevelPath(const std::string& levelName) {
    return AssetsFolder() + "/levels/" + levelName + ".txt";
}

}  // namespace content
