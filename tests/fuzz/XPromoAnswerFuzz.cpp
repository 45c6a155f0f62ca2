// Any bytes as the cross-promotion service's answer: read into a project list or refused
// with an error; a list that was read writes out as JSON that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "xpromo/XPromoData.h"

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
    ProjectsList list;
    std::string error;
    if (!ParseProjectsList(text, list, error)) {
        Check(!error.empty());
        Check(list.projects.empty() && list.nextRequestDatetime == 0);
        return 0;
    }
    const std::string written = ObjectToJSON(list);
    ProjectsList again;
    Check(ParseProjectsList(written, again, error, XPromoLimits{written.size() + 1, 8, 256, 64, 4096}));
    Check(ObjectToJSON(again) == written);
    const std::vector<Project> kept = SearchProject(list.projects);
    Check(kept.size() <= list.projects.size());
    for (const Project& p : kept) {
        Check(!p.isDeleted && !p.creatives.empty());
        for (const Creative& c : p.creatives) Check(!c.uri.empty() && !c.isDeleted);
    }
    (void)ToLong(ToDateTime(list.nextRequestDatetime));
    return 0;
}
