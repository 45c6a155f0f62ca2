#include "platform/core/Services.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

Services::~Services() = default;

size_t Services::NextTypeId() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Services::LogStandIn(const char* typeName) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    const std::string name = status == 0 && readable ? readable : typeName;
    std::free(readable);
    Debug::Log("Services: no " + name + " registered; a quiet stand-in answers");
}

Services& CurrentServices() {
    if (Engine* e = Engine::Current()) return e->services();
    // Outside any engine (a plain unit test of a helper): stand-ins only, never a leftover
    // registration of an engine that is gone.
    static Services none;
    return none;
}
