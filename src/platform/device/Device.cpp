#include "platform/device/Device.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace Device {
namespace {

// FNV-1a, 64 bits: enough to spread a machine id; this is no secret, only not the raw id.
uint64_t Fnv1a(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string MachineId() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (in >> id && !id.empty()) return id;
    }
    // No machine id (a container, say): the host name still tells machines apart.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "unknown-device";
}

}  // namespace

std::string DeviceUniqueIdentifier() {
    const std::string salted = "monster-game:" + MachineId();
    char out[33];
    std::snprintf(out, sizeof out, "%016llx%016llx",
                  static_cast<unsigned long long>(Fnv1a(salted, 0xcbf29ce484222325ull)),
                  static_cast<unsigned long long>(Fnv1a(salted, 0x84222325cbf29ce4ull)));
    return out;
}

}  // namespace Device
