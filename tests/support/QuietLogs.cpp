// Tests keep the console quiet: the log still reaches LogCapture and the listeners.
// MG_TEST_LOGS=1 shows it.
#include <cstdlib>

#include "platform/core/Log.h"

namespace {
const bool kQuiet = [] {
    const char* show = std::getenv("MG_TEST_LOGS");
    if (!show || !*show || *show == '0') Debug::SetConsole(false);
    return true;
}();
}  // namespace
