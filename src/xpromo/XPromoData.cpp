/*
 * Turns the service's records into JSON and back, and holds the small helpers around them: ids,
 * filtering and file times. Writing goes through ObjectWriter, with ArrayOf and the ObjectToJSON
 * overloads calling each other for nested lists. Reading goes from ParseProjectsList through
 * ReadProject to ReadCreative, each with a RecordReader over its own node. The readers share one
 * error text, and as soon as it is filled the remaining reads do nothing, so the first problem is
 * the one reported.
 */
#include "xpromo/XPromoData.h"

#include <cstdio>
#include <limits>
#include <random>

#include "platform/json/Json.h"

namespace {

// File time of 1970-01-01 00:00 UTC.
constexpr int64_t kUnixEpochFileTime = 116444736000000000LL;

void Quote(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character
                // would be negative, pass as below 0x20 and be escaped. With it they are copied
                // unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    // An escape takes six characters and the terminator, so eight bytes are
                    // enough.
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Builds one compact object, members in the order they are added.
class ObjectWriter {
public:
    // Each adder returns the writer so that calls can be chained; the order of the calls is the
    // order of the keys in the text.
    ObjectWriter& Text(const char* key, std::string_view value) {
        Key(key);
        Quote(out_, value);
        return *this;
    }
    ObjectWriter& Int(const char* key, int64_t value) {
        Key(key);
        out_ += std::to_string(value);
        return *this;
    }
    ObjectWriter& Bool(const char* key, bool value) {
        Key(key);
        out_ += value ? "true" : "false";
        return *this;
    }
    // The value goes in without quoting or checking, so it must already be complete JSON, such as
    // the result of ArrayOf.
    ObjectWriter& Raw(const char* key, const std::string& json) {
        Key(key);
        out_ += json;
        return *this;
    }
    // Moves the text out, so a writer can be finished only once.
    std::string Done() {
        out_ += '}';
        return std::move(out_);
    }

private:
    void Key(const char* key) {
        // The comma goes before every member but the first, so no trailing one has to be removed
        // in Done.
        out_ += first_ ? "" : ",";
        first_ = false;
        Quote(out_, key);
        out_ += ':';
    }
    std::string out_ = "{";
    bool first_ = true;
};

// The element type picks the ObjectToJSON overload; an empty list gives "[]".
template <typename T>
std::string ArrayOf(const std::vector<T>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += ObjectToJSON(items[i]);
    }
    return out + "]";
}

// Reads the members of one record: a missing or null member keeps its default, a member of
// another kind fails the whole document with its path.
class RecordReader {
public:
    // Limits and error are kept by reference and must outlive the reader. The error text must be
    // empty at the start, since ok() takes any text in it as a failure.
    RecordReader(JsonValue node, std::string path, const XPromoLimits& limits, std::string& error)
        : node_(node), path_(std::move(path)), limits_(limits), error_(error) {}

    bool ok() const { return error_.empty(); }

    void Text(const char* key, std::string& out) {
        JsonValue v = Present(key);
        if (!v.Exists()) return;
        if (!v.IsString()) return Fail(key, std::string("text is expected, not ") + v.KindName());
        std::string text = v.AsString();
        // Counted in bytes, not characters. A text over the limit is refused rather than cut, and
        // out keeps its default.
        if (text.size() > limits_.maxTextBytes)
            return Fail(key, "a text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                                 std::to_string(limits_.maxTextBytes));
        out = std::move(text);
    }
    void Int32(const char* key, int32_t& out) {
        int64_t wide = 0;
        // The range check comes before the narrowing cast, so 2147483648 is reported as an error
        // and does not wrap to a negative number.
        if (!Int(key, wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())) return;
        out = static_cast<int32_t>(wide);
    }
    // True only when out was written. False covers both a missing member, which is no error, and a
    // refused one, which is.
    bool Int(const char* key, int64_t& out, int64_t min, int64_t max) {
        JsonValue v = Present(key);
        if (!v.Exists()) return false;
        if (!v.IsInteger()) {
            Fail(key,
                 std::string("a whole number is expected, not ") + (v.IsNumber() ? v.Write() : v.KindName()));
            return false;
        }
        // An unsigned number beyond 64 bits reads as the largest; checked as written.
        const int64_t n = v.AsInt();
        // The text tells a real maximum from a clamped one: 9223372036854775807 is accepted, while
        // 18446744073709551615 reads as the same number but is written differently and is refused.
        const std::string written = v.Write();
        if (n < min || n > max ||
            (n == std::numeric_limits<int64_t>::max() && written != std::to_string(n))) {
            Fail(key, written + " is outside " + std::to_string(min) + " to " + std::to_string(max));
            return false;
        }
        out = n;
        return true;
    }
    void Bool(const char* key, bool& out) {
        JsonValue v = Present(key);
        if (!v.Exists()) return;
        if (!v.IsBool()) return Fail(key, std::string("true or false is expected, not ") + v.KindName());
        out = v.AsBool();
    }
    // The array's elements, or a view that does not exist (missing, null, or an error).
    JsonValue Array(const char* key, size_t maxItems) {
        JsonValue v = Present(key);
        if (!v.Exists()) return {};
        if (!v.IsArray()) {
            Fail(key, std::string("a list is expected, not ") + v.KindName());
            return {};
        }
        // Checked before any element is read, so an overlong list costs no record building.
        if (v.Size() > maxItems) {
            Fail(key,
                 std::to_string(v.Size()) + " entries are over the limit of " + std::to_string(maxItems));
            return {};
        }
        return v;
    }
    // Joins the record's place and the key, as in "projects[2]" and "creatives" giving
    // "projects[2].creatives"; at the top level the key stands alone.
    std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

private:
    JsonValue Present(const char* key) {
        // This is what turns every read after the first error into a no-op, so the callers need no
        // test between members.
        if (!ok()) return {};
        JsonValue v = node_.Member(key);
        return v.Exists() && !v.IsNull() ? v : JsonValue{};
    }
    void Fail(const char* key, const std::string& what) {
        // Keeps the first message; later ones would not replace it.
        if (error_.empty()) error_ = Path(key) + ": " + what;
    }

    JsonValue node_;
    std::string path_;
    const XPromoLimits& limits_;
    std::string& error_;
};

// Checked before a RecordReader is made, so that a number or text in place of a record is reported
// with its own path.
bool IsRecord(JsonValue v, const std::string& path, std::string& error) {
    if (v.IsObject()) return true;
    if (error.empty()) error = path + ": a record is expected, not " + v.KindName();
    return false;
}

void ReadCreative(JsonValue node, const std::string& path, const XPromoLimits& limits, Creative& c,
                  std::string& error) {
    if (!IsRecord(node, path, error)) return;
    RecordReader r(node, path, limits, error);
    r.Text("creativeId", c.creativeId);
    r.Text("uri", c.uri);
    r.Int32("ipm", c.ipm);
    r.Text("pathToVideo", c.pathToVideo);
    r.Bool("isResources", c.isResources);
    r.Bool("isDeleted", c.isDeleted);
    r.Int32("priority", c.priority);
}

void ReadProject(JsonValue node, const std::string& path, const XPromoLimits& limits, Project& p,
                 std::string& error) {
    if (!IsRecord(node, path, error)) return;
    RecordReader r(node, path, limits, error);
    r.Text("projectId", p.projectId);
    r.Text("projectName", p.projectName);
    JsonValue creatives = r.Array("creatives", limits.maxCreatives);
    // A missing or refused list has no elements to visit. An error inside one creative ends the
    // loop through the shared error text.
    for (size_t i = 0; i < creatives.Size() && r.ok(); ++i) {
        Creative c;
        ReadCreative(creatives[i], r.Path("creatives") + "[" + std::to_string(i) + "]", limits, c, error);
        // A half-read creative can be added here, but the error it left makes ParseProjectsList
        // throw the whole list away.
        p.creatives.push_back(std::move(c));
    }
    r.Text("appId", p.appId);
    r.Bool("isDeleted", p.isDeleted);
}

}  // namespace

std::string ObjectToJSON(const Creative& d) {
    return ObjectWriter()
        .Text("creativeId", d.creativeId)
        .Text("uri", d.uri)
        .Int("ipm", d.ipm)
        .Text("pathToVideo", d.pathToVideo)
        .Bool("isResources", d.isResources)
        .Bool("isDeleted", d.isDeleted)
        .Int("priority", d.priority)
        .Done();
}

std::string ObjectToJSON(const Project& d) {
    return ObjectWriter()
        .Text("projectId", d.projectId)
        .Text("projectName", d.projectName)
        .Raw("creatives", ArrayOf(d.creatives))
        .Text("appId", d.appId)
        .Bool("isDeleted", d.isDeleted)
        .Done();
}

std::string ObjectToJSON(const ProjectsList& d) {
    return ObjectWriter()
        .Int("nextRequestDatetime", d.nextRequestDatetime)
        .Raw("projects", ArrayOf(d.projects))
        .Done();
}

std::string ObjectToJSON(const HardwareBody& d) {
    return ObjectWriter()
        .Int("startRevision", d.startRevision)
        .Text("projectId", d.projectId)
        .Text("hardwareType", d.hardwareType)
        .Text("hardwareId", d.hardwareId)
        .Done();
}

std::string ObjectToJSON(const Response& d) {
    return ObjectWriter()
        .Int("responseCode", d.responseCode)
        .Bool("isNetworkError", d.isNetworkError)
        .Text("body", d.body)
        .Done();
}

// Builds the result in a local list and moves it to out only when everything was read, so one bad
// member rejects the whole answer.
bool ParseProjectsList(std::string_view text, ProjectsList& out, std::string& error,
                       const XPromoLimits& limits) {
    JsonDocument doc;
    std::string parseError;
    JsonLimits jsonLimits;
    // Size and depth are enforced by the parser itself; the limits on entries and text lengths are
    // applied later by RecordReader.
    jsonLimits.maxBytes = limits.maxBytes;
    jsonLimits.maxDepth = limits.maxDepth;
    if (!ParseJson(text, doc, parseError, jsonLimits)) {
        error = parseError;
        return false;
    }
    // A separate text, because the caller's error may already hold something and the readers would
    // take that as a failure.
    std::string why;
    ProjectsList list;
    JsonValue root = doc.Root();
    if (IsRecord(root, "the answer", why)) {
        RecordReader r(root, "", limits, why);
        // The result is ignored on purpose of the default: a missing time stays 0. The full 64-bit
        // range is accepted, negative values included, which ToDateTime later reads as 0.
        r.Int("nextRequestDatetime", list.nextRequestDatetime, std::numeric_limits<int64_t>::min(),
              std::numeric_limits<int64_t>::max());
        JsonValue projects = r.Array("projects", limits.maxProjects);
        for (size_t i = 0; i < projects.Size() && why.empty(); ++i) {
            Project p;
            ReadProject(projects[i], "projects[" + std::to_string(i) + "]", limits, p, why);
            list.projects.push_back(std::move(p));
        }
    }
    if (!why.empty()) {
        error = why;
        return false;
    }
    out = std::move(list);
    return true;
}

std::string NewGuid() {
    // One generator per thread, seeded on that thread's first call, so calls on different threads
    // share no state.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    unsigned char bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 8) {
        // Two 64-bit draws fill the 16 bytes, eight at a time, lowest byte first.
        const uint64_t r = random();
        for (size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<unsigned char>(r >> (8 * j));
    }
    // Sets the version digit to 4 and keeps the lower four random bits: 0xff becomes 0x4f.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    // Sets the top two bits to 10, the standard variant, so the fourth group begins with 8, 9, a
    // or b: 0xff becomes 0xbf.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    // 32 hexadecimal digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::vector<Project> SearchProject(std::vector<Project> projects) {
    std::vector<Project> kept;
    for (Project& p : projects) {
        if (p.isDeleted) continue;
        // The uri is required of built-in and downloaded entries as well, although those play from
        // pathToVideo; without one they are dropped here.
        std::erase_if(p.creatives, [](const Creative& c) { return c.uri.empty() || c.isDeleted; });
        // Tested after the reduction, so a project whose creatives were all removed goes too and
        // the rotation is not offered an empty one.
        if (p.creatives.empty()) continue;
        kept.push_back(std::move(p));
    }
    return kept;
}

UtcDateTime UtcNow() {
    // The cast drops whatever part of the clock's reading is finer than 100 nanoseconds.
    return std::chrono::time_point_cast<FileTicks>(std::chrono::system_clock::now());
}

UtcDateTime ToDateTime(int64_t jdt) {
    // Besides giving negative times a meaning, this keeps the subtraction below from overflowing.
    // An input of 0 gives 1601, and 116444736000000000 gives the start of 1970.
    if (jdt < 0) jdt = 0;
    return UtcDateTime(FileTicks(jdt - kUnixEpochFileTime));
}

int64_t ToLong(UtcDateTime dt) {
    const int64_t ticks = dt.time_since_epoch().count();
    // Tested before adding, since signed overflow is undefined; times too late for a file time
    // give the largest value, and those before 1601 give 0. One second after the start of 1970 is
    // 10000000 ticks and gives 116444736010000000.
    if (ticks > std::numeric_limits<int64_t>::max() - kUnixEpochFileTime)
        return std::numeric_limits<int64_t>::max();
    if (ticks < -kUnixEpochFileTime) return 0;
    return ticks + kUnixEpochFileTime;
}
