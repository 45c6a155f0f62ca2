// Any text as a level file: it is refused with a message that names the file, or it parses
// into a grid the level builder can index without a check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/LevelFile.h"

namespace {
void Check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    content::LevelDef def;
    std::string error;
    if (!content::ParseLevel(text, "fuzz.txt", def, error)) {
        Check(error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    Check(def.height == static_cast<int>(def.rows.size()));
    Check(def.height >= 1 && def.height <= content::kMaxGridSide);
    Check(def.width >= 1 && def.width <= content::kMaxGridSide);
    for (const std::string& row : def.rows) Check(static_cast<int>(row.size()) == def.width);
    Check(def.At(def.playerRow, def.playerCol) == content::Cell::Player);
    Check(def.Count(content::Cell::Player) == 1);
    Check(def.monsterSpeed >= 0.5f && def.monsterSpeed <= 50.f);
    Check(!def.name.empty());
    return 0;
}
