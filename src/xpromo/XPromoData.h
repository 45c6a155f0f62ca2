// The records of the cross-promotion service: the request body, the answer (which is also
// the cache file), its games and their videos, and the outcome of one request. Written as
// compact JSON with the keys in the order of the fields; read from untrusted text without
// exceptions, within size and depth limits, with missing keys at their defaults.
#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

struct Creative {
    std::string creativeId;
    std::string uri;
    int32_t ipm = 0;
    std::string pathToVideo;
    bool isResources = false;
    bool isDeleted = false;
    int32_t priority = 0;
};

struct Project {
    std::string projectId;
    std::string projectName;
    std::vector<Creative> creatives;
    std::string appId;
    bool isDeleted = false;

    // The promoted game's id serves as its app id for attribution.
    const std::string& AppId() const { return projectId; }
};

struct ProjectsList {
    // When the service may be asked again, as a file time (100-nanosecond intervals since
    // 1601-01-01 00:00 UTC); 0 means at once.
    int64_t nextRequestDatetime = 0;
    std::vector<Project> projects;
};

struct HardwareBody {
    int32_t startRevision = 0;
    std::string projectId;
    std::string hardwareType = "Android";
    std::string hardwareId;
};

struct Response {
    int64_t responseCode = 0;
    bool isNetworkError = false;
    std::string body;
};

// What is read from one answer or cache file, at most.
struct XPromoLimits {
    size_t maxBytes = 1u << 20;
    int maxDepth = 8;
    size_t maxProjects = 256;
    size_t maxCreatives = 64;
    size_t maxTextBytes = 4096;
};

std::string ObjectToJSON(const Creative& data);
std::string ObjectToJSON(const Project& data);
std::string ObjectToJSON(const ProjectsList& data);
std::string ObjectToJSON(const HardwareBody& data);
std::string ObjectToJSON(const Response& data);

// False with `error` naming the place ("projects[2].creatives[0].ipm: ...") when the text is
// not a ProjectsList; `out` is then left as it was.
bool ParseProjectsList(std::string_view text, ProjectsList& out, std::string& error,
                       const XPromoLimits& limits = {});

// A new random id in the 36-character form with hyphens (version 4).
std::string NewGuid();

// Each project that is not withdrawn and keeps at least one creative once its creatives are
// reduced to those with an address that are not withdrawn; in order.
std::vector<Project> SearchProject(std::vector<Project> projects);

// UTC date-times at the resolution of file times.
using FileTicks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
using UtcDateTime = std::chrono::time_point<std::chrono::system_clock, FileTicks>;

UtcDateTime UtcNow();
// File time to UTC date-time and back. A negative file time reads as 0 (1601).
UtcDateTime ToDateTime(int64_t jdt);
int64_t ToLong(UtcDateTime dt);
