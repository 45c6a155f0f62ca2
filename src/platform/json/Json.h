// JSON of plain records. Input from outside (files, servers, caches) is parsed with
// size and depth limits and never throws: a bad document becomes an error text that
// names where it went wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

struct JsonLimits {
    size_t maxBytes = 4u << 20;
    int maxDepth = 64;
};

// On failure `out` is left null and `error` says what and where ("line 3, column 7: ...").
bool ParseJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits = {});
// As ParseJson, for a file; the error starts with the file's path.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error, const JsonLimits& limits = {});
// Writes atomically (a temporary file renamed over the old one), so a crash leaves the old file.
bool WriteJsonFile(const std::string& path, const Json& value, std::string& error, int indent = 2);

// Typed reads of an object's members that report a wrong or missing member by its path.
class JsonReader {
public:
    JsonReader(const Json& node, std::string path, std::string& error) : node_(node), path_(std::move(path)), error_(error) {}
    bool ok() const { return error_.empty(); }
    bool Has(const char* key) const { return node_.is_object() && node_.contains(key); }
    // Each returns false and sets the error (once) when the member is missing or of another kind.
    bool Text(const char* key, std::string& out, bool required = true);
    bool Int(const char* key, int& out, bool required = true, int min = INT32_MIN, int max = INT32_MAX);
    bool Float(const char* key, float& out, bool required = true);
    bool Bool(const char* key, bool& out, bool required = true);
    const Json* Array(const char* key, bool required = true);
    const Json* Object(const char* key, bool required = true);
    std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    void Fail(const std::string& where, const std::string& what);

private:
    const Json* Member(const char* key, bool required, const char* kind);
    const Json& node_;
    std::string path_;
    std::string& error_;
};
