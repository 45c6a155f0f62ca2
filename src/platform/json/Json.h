// JSON of plain records. Input from outside (files, servers, caches) is parsed with
// size and depth limits and never throws: a bad document becomes an error text that
// names where it went wrong. The parser behind it stays inside Json.cpp; callers see
// only the document, views of its nodes and the reader below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct JsonLimits {
    size_t maxBytes = 4u << 20;
    int maxDepth = 64;
};

struct JsonMember;

// A view of one node of a JsonDocument: a pointer, copied freely. It stays valid while the
// document lives, also when the document is moved, until the document is changed. A view
// of something absent (a missing member, an element past the end) is null, and every read
// of a node of another kind gives the default asked for, so a wrong document cannot crash
// its reader; JsonReader is there to say what was wrong.
class JsonValue {
public:
    JsonValue() = default;

    // False for the view of a missing member or element (it reads as null).
    bool Exists() const { return node_ != nullptr; }
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    // Whole and fractional numbers alike.
    bool IsNumber() const;
    // A number written without fraction or exponent.
    bool IsInteger() const;
    bool IsBool() const;
    // "null", "object", "array", "string", "number" or "boolean", for messages.
    const char* KindName() const;

    // Elements of an array or members of an object; 0 for anything else.
    size_t Size() const;
    JsonValue operator[](size_t index) const;
    JsonValue Member(std::string_view key) const;
    bool Has(std::string_view key) const;
    // An object's members in key order; empty for anything else. The keys live in the document.
    std::vector<JsonMember> Members() const;

    std::string AsString(std::string_view fallback = {}) const;
    // Whole numbers only (1.5 is not read as 1); one above the 64-bit range reads as its largest value.
    std::int64_t AsInt(std::int64_t fallback = 0) const;
    double AsFloat(double fallback = 0.0) const;
    bool AsBool(bool fallback = false) const;

    // The node as JSON text; indent < 0 writes it on one line.
    std::string Write(int indent = -1) const;

private:
    friend struct JsonAccess;
    explicit JsonValue(const void* node) : node_(node) {}
    const void* node_ = nullptr;
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

// Owns a parsed or built document; null when new. Building is for records written out
// (an event store, a cache file, a request body): Set* make a null root an object and set
// one member, replacing a member of that key; Add* make a null root an array and append.
// On a root of the other kind they change nothing. Nested records are built as documents
// of their own and moved in with Set or Add.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(JsonDocument&& other) noexcept;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    // An empty object or array, for a record or list that may stay empty but must be written as one.
    static JsonDocument Object();
    static JsonDocument Array();

    JsonValue Root() const;

    JsonDocument& SetNull(std::string_view key);
    JsonDocument& SetBool(std::string_view key, bool value);
    JsonDocument& SetInt(std::string_view key, std::int64_t value);
    // NaN and the infinities are written as null: JSON has no such numbers.
    JsonDocument& SetFloat(std::string_view key, double value);
    // Bytes that are not UTF-8 are written as U+FFFD.
    JsonDocument& SetText(std::string_view key, std::string_view value);
    JsonDocument& Set(std::string_view key, JsonDocument&& value);

    JsonDocument& AddNull();
    JsonDocument& AddBool(bool value);
    JsonDocument& AddInt(std::int64_t value);
    JsonDocument& AddFloat(double value);
    JsonDocument& AddText(std::string_view value);
    JsonDocument& Add(JsonDocument&& value);

    // The document as JSON text (UTF-8, not escaped to ASCII); indent < 0 writes one line.
    std::string Write(int indent = -1) const { return Root().Write(indent); }

private:
    friend struct JsonAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// On failure `out` is left null and `error` says what and where ("line 3, column 7: ...").
bool ParseJson(std::string_view text, JsonDocument& out, std::string& error, const JsonLimits& limits = {});
// As ParseJson, for a file; the error starts with the file's path.
bool ReadJsonFile(const std::string& path, JsonDocument& out, std::string& error,
                  const JsonLimits& limits = {});
// Writes `<path>.tmp`, flushes it to the disk and renames it over `path`, so a crash or a
// failed write leaves the old file whole.
bool WriteJsonFile(const std::string& path, const JsonDocument& document, std::string& error, int indent = 2);

// Typed reads of an object's members that report a wrong or missing member by its path.
class JsonReader {
public:
    JsonReader(JsonValue node, std::string path, std::string& error)
        : node_(node), path_(std::move(path)), error_(error) {}
    bool ok() const { return error_.empty(); }
    bool Has(const char* key) const { return node_.Has(key); }
    // Each returns false and sets the error (once) when the member is missing or of another kind;
    // a missing member that is not required returns false without an error. `out` is then unchanged.
    bool Text(const char* key, std::string& out, bool required = true);
    bool Int(const char* key, int& out, bool required = true, int min = INT32_MIN, int max = INT32_MAX);
    bool Float(const char* key, float& out, bool required = true);
    bool Bool(const char* key, bool& out, bool required = true);
    // A view that does not exist when the member is missing or of another kind.
    JsonValue Array(const char* key, bool required = true);
    JsonValue Object(const char* key, bool required = true);
    std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
    void Fail(const std::string& where, const std::string& what);

private:
    JsonValue Member(const char* key, bool required, const char* kind);
    JsonValue node_;
    std::string path_;
    std::string& error_;
};
