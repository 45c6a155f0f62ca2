// Any text as game.json: refused with a message naming the file, or read into a table the
// boot scene can use as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/GameConfig.h"
#include "platform/core/Log.h"

namespace {
void Check(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    content::GameConfig config;
    std::string error;
    if (!content::ParseGameConfig(text, "game.json", config, error)) {
        Check(error.rfind("game.json: ", 0) == 0);
        return 0;
    }
    Check(config.nameScens.size() >= 2);
    Check(config.monsters.size() >= 4);
    for (const content::MonsterDef& m : config.monsters) {
        Check(!m.skins.empty());
        for (int s : m.skinOrder) Check(s >= 0 && s < static_cast<int>(m.skins.size()));
    }
    Check(content::SoundTraits(config).size() == config.monsters.size());
    return 0;
}
