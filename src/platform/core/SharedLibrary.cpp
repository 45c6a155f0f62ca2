#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

#include <initializer_list>

namespace SharedLibrary {

void* Open(const char* soname, std::string& error) {
    // Local: the symbols are reached through Find, and cannot be taken for another library's.
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = std::string(soname) + " does not load: " + (why ? why : "no reason given");
    }
    return handle;
}

void* Find(std::initializer_list<void*> libraries, const char* name) {
    for (void* library : libraries)
        if (library)
            if (void* found = dlsym(library, name)) return found;
    return nullptr;
}

}  // namespace SharedLibrary
