/*
 * Wraps nlohmann::json so that callers handle only documents, views and error texts. A view holds
 * an untyped pointer to a library node; JsonAccess casts it back, and both the reads and the
 * building calls go through it. Text enters by ParseJson, which checks size and depth first,
 * parses without exceptions, and reads a refused text a second time to place the fault. The file
 * functions add the path to errors and replace files through a temporary one. JsonReader sits on
 * top of the views and keeps the first error it meets.
 */
#include "platform/json/Json.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

// Lives on the heap behind the document's unique_ptr, so moving a document leaves the root at the
// same address and views of it keep working.
struct JsonDocument::Impl {
    json root;
};

// The one place that turns views and documents into the library's nodes and back.
struct JsonAccess {
    // One shared null node stands in for everything absent, so reads need no null check of their
    // own.
    static const json& Null() {
        static const json null;
        return null;
    }
    static const json& Node(JsonValue v) { return v.node_ ? *static_cast<const json*>(v.node_) : Null(); }
    static JsonValue View(const json& node) { return JsonValue(&node); }
    // A document without storage gives a view of the shared null. That view points at a node, so
    // Exists() is true and IsNull() is true as well, unlike the view of a missing member.
    static JsonValue RootOf(const JsonDocument& d) { return View(d.impl_ ? d.impl_->root : Null()); }
    // Storage is created on the first write; a new document holds none until then.
    static json& Own(JsonDocument& d) {
        if (!d.impl_) d.impl_ = std::make_unique<JsonDocument::Impl>();
        return d.impl_->root;
    }
    // Moves the tree out instead of copying it. The source document is left null and can be used
    // again.
    static json Take(JsonDocument& d) { return d.impl_ ? std::move(d.impl_->root) : json(); }
    static void Set(JsonDocument& d, std::string_view key, json value) {
        json& root = Own(d);
        // Only a null root changes its kind here. A root that is already an array, text or number
        // stays as it is and the value is dropped.
        if (root.is_null()) root = json::object();
        if (root.is_object()) root[std::string(key)] = std::move(value);
    }
    static void Add(JsonDocument& d, json value) {
        json& root = Own(d);
        if (root.is_null()) root = json::array();
        if (root.is_array()) root.push_back(std::move(value));
    }
};

namespace {

const json& N(JsonValue v) {
    return JsonAccess::Node(v);
}

// Nesting depth outside strings, counted before parsing so that no deeper document is ever
// built: a tree nested without bound would cost unbounded stack to write out.
int MaxDepth(std::string_view text) {
    int depth = 0, maxDepth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            maxDepth = std::max(maxDepth, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return maxDepth;
}

bool WithinLimits(std::string_view text, const JsonLimits& limits, std::string& error) {
    // The size test comes first so that the depth scan never runs over an oversized text.
    if (text.size() > limits.maxBytes) {
        error = "document of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
                std::to_string(limits.maxBytes);
        return false;
    }
    if (MaxDepth(text) > limits.maxDepth) {
        error = "document nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return false;
    }
    return true;
}

std::string Where(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// A second pass over a document the parser refused, only to learn where and why: the
// library reports most faults with their place, but a number out of range without it.
class ErrorFinder final : public nlohmann::json_sax<json> {
public:
    size_t position = 0;
    std::string message;
    // Returning true tells the parser to go on. The values themselves are ignored, since only the
    // fault matters in this pass.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t at, const std::string&, const json::exception& ex) override {
        position = at;
        message = ex.what();
        // Returning false stops the parse, so the first fault is the one reported.
        return false;
    }
};

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." keeps
// only "syntax error ...": the place is counted by Where, from the start of the text.
std::string WithoutLibraryTag(std::string message) {
    // A prefix test: rfind from position 0 can only match at the start. A message without "parse
    // error" loses just the tag, so "[json.exception.out_of_range.406] number overflow" becomes
    // "number overflow".
    if (auto close = message.find("] ");
        message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
        message.erase(0, close + 2);
    if (message.rfind("parse error", 0) == 0) {
        if (auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
    }
    return message;
}

std::string ParseErrorText(std::string_view text) {
    ErrorFinder finder;
    json::sax_parse(text.begin(), text.end(), &finder);
    if (finder.message.empty()) return "not valid JSON";
    // The library counts the byte after the fault, from 1.
    size_t byte = finder.position > 0 ? finder.position - 1 : 0;
    return Where(text, byte) + ": " + WithoutLibraryTag(finder.message);
}

bool WriteAndFlush(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": cannot be written (" + std::generic_category().message(errno) + ")";
        return false;
    }
    // The order matters: fflush hands the C buffer to the system and fsync then puts it on the
    // disk. Calling fsync first would miss bytes still held in the buffer.
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
              ::fsync(::fileno(f)) == 0;
    // fclose stands on the left so that it runs even after a failed write; otherwise the handle
    // would leak. Its own failure counts as a failed write too.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = path + ": write failed";
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return ok;
}

}  // namespace

bool JsonValue::IsNull() const {
    return N(*this).is_null();
}
bool JsonValue::IsObject() const {
    return N(*this).is_object();
}
bool JsonValue::IsArray() const {
    return N(*this).is_array();
}
bool JsonValue::IsString() const {
    return N(*this).is_string();
}
bool JsonValue::IsNumber() const {
    return N(*this).is_number();
}
bool JsonValue::IsInteger() const {
    return N(*this).is_number_integer();
}
bool JsonValue::IsBool() const {
    return N(*this).is_boolean();
}
const char* JsonValue::KindName() const {
    return N(*this).type_name();
}

// The library's size() is 1 for a text or number, so the kind is tested first to keep those at 0.
size_t JsonValue::Size() const {
    const json& n = N(*this);
    return n.is_array() || n.is_object() ? n.size() : 0;
}

JsonValue JsonValue::operator[](size_t index) const {
    const json& n = N(*this);
    return n.is_array() && index < n.size() ? JsonAccess::View(n[index]) : JsonValue();
}

JsonValue JsonValue::Member(std::string_view key) const {
    const json& n = N(*this);
    if (!n.is_object()) return {};
    auto it = n.find(key);
    return it == n.end() ? JsonValue() : JsonAccess::View(*it);
}

// True also for a member whose value is null; only a missing key gives false.
bool JsonValue::Has(std::string_view key) const {
    return Member(key).Exists();
}

std::vector<JsonMember> JsonValue::Members() const {
    std::vector<JsonMember> members;
    const json& n = N(*this);
    if (!n.is_object()) return members;
    members.reserve(n.size());
    for (auto it = n.begin(); it != n.end(); ++it)
        members.push_back({it.key(), JsonAccess::View(it.value())});
    return members;
}

std::string JsonValue::AsString(std::string_view fallback) const {
    const json& n = N(*this);
    return n.is_string() ? n.get_ref<const std::string&>() : std::string(fallback);
}

std::int64_t JsonValue::AsInt(std::int64_t fallback) const {
    const json& n = N(*this);
    // Unsigned has to be tested first, because is_number_integer is true for it as well and a
    // plain get would wrap. 9223372036854775808 is one above the signed maximum and comes back as
    // 9223372036854775807.
    if (n.is_number_unsigned()) {
        auto u = n.get<std::uint64_t>();
        constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
        return u > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(u);
    }
    return n.is_number_integer() ? n.get<std::int64_t>() : fallback;
}

double JsonValue::AsFloat(double fallback) const {
    const json& n = N(*this);
    return n.is_number() ? n.get<double>() : fallback;
}

bool JsonValue::AsBool(bool fallback) const {
    const json& n = N(*this);
    return n.is_boolean() ? n.get<bool>() : fallback;
}

std::string JsonValue::Write(int indent) const {
    // Replacing bytes that are not UTF-8 is what keeps writing free of throws.
    return N(*this).dump(indent, ' ', false, json::error_handler_t::replace);
}

// These are defaulted here and not in the header because unique_ptr needs the complete Impl to
// delete it.
JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&& other) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept = default;

JsonDocument JsonDocument::Object() {
    JsonDocument d;
    JsonAccess::Own(d) = json::object();
    return d;
}

JsonDocument JsonDocument::Array() {
    JsonDocument d;
    JsonAccess::Own(d) = json::array();
    return d;
}

JsonValue JsonDocument::Root() const {
    return JsonAccess::RootOf(*this);
}

JsonDocument& JsonDocument::SetNull(std::string_view key) {
    JsonAccess::Set(*this, key, json());
    return *this;
}
JsonDocument& JsonDocument::SetBool(std::string_view key, bool value) {
    JsonAccess::Set(*this, key, json(value));
    return *this;
}
JsonDocument& JsonDocument::SetInt(std::string_view key, std::int64_t value) {
    JsonAccess::Set(*this, key, json(value));
    return *this;
}
JsonDocument& JsonDocument::SetFloat(std::string_view key, double value) {
    JsonAccess::Set(*this, key, json(value));
    return *this;
}
JsonDocument& JsonDocument::SetText(std::string_view key, std::string_view value) {
    JsonAccess::Set(*this, key, json(std::string(value)));
    return *this;
}
// The value is taken before the root is looked at, so the passed document ends up null even when
// this root is not an object and nothing is set.
JsonDocument& JsonDocument::Set(std::string_view key, JsonDocument&& value) {
    JsonAccess::Set(*this, key, JsonAccess::Take(value));
    return *this;
}

JsonDocument& JsonDocument::AddNull() {
    JsonAccess::Add(*this, json());
    return *this;
}
JsonDocument& JsonDocument::AddBool(bool value) {
    JsonAccess::Add(*this, json(value));
    return *this;
}
JsonDocument& JsonDocument::AddInt(std::int64_t value) {
    JsonAccess::Add(*this, json(value));
    return *this;
}
JsonDocument& JsonDocument::AddFloat(double value) {
    JsonAccess::Add(*this, json(value));
    return *this;
}
JsonDocument& JsonDocument::AddText(std::string_view value) {
    JsonAccess::Add(*this, json(std::string(value)));
    return *this;
}
JsonDocument& JsonDocument::Add(JsonDocument&& value) {
    JsonAccess::Add(*this, JsonAccess::Take(value));
    return *this;
}

bool ParseJson(std::string_view text, JsonDocument& out, std::string& error, const JsonLimits& limits) {
    // Cleared before any check, so every failing path leaves the caller a null document and not
    // the previous content.
    out = JsonDocument();
    if (!WithinLimits(text, limits, error)) return false;
    try {
        // With exceptions off, a bad text gives a discarded value instead of a throw. That value
        // carries no reason, which is why ParseErrorText parses again.
        json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded()) {
            error = ParseErrorText(text);
            return false;
        }
        JsonAccess::Own(out) = std::move(root);
        return true;
    } catch (const std::exception& e) {
        // Only running out of memory is left to throw.
        error = e.what();
        return false;
    }
}

bool ReadJsonFile(const std::string& path, JsonDocument& out, std::string& error, const JsonLimits& limits) {
    out = JsonDocument();
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": cannot be read (" + ec.message() + ")";
        return false;
    }
    // Checked from the file's size so that a huge file is refused before it is read into memory.
    // ParseJson tests the text again, which also covers a file that grew in between.
    if (size > limits.maxBytes) {
        error = path + ": " + std::to_string(size) + " bytes is larger than the limit of " +
                std::to_string(limits.maxBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream ss;
    // An empty file leaves the text empty, and the parser then refuses it as JSON.
    ss << in.rdbuf();
    std::string inner;
    if (!ParseJson(ss.str(), out, inner, limits)) {
        error = path + ": " + inner;
        return false;
    }
    return true;
}

bool WriteJsonFile(const std::string& path, const JsonDocument& document, std::string& error, int indent) {
    // The temporary file sits in the target's own directory, so the rename stays within one file
    // system and can replace the old file in one step.
    const std::string tmp = path + ".tmp";
    if (!WriteAndFlush(tmp, document.Write(indent), error)) return false;
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // The message is built before remove, which overwrites ec.
        error = path + ": cannot replace (" + ec.message() + ")";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

void JsonReader::Fail(const std::string& where, const std::string& what) {
    // The first error wins. Readers built over the same error string share this rule, so a later
    // failure in a nested record cannot hide the one that came first.
    if (error_.empty()) error_ = where + ": " + what;
}

JsonValue JsonReader::Member(const char* key, bool required, const char* kind) {
    // A node that is not an object is an error even for an optional member. The empty view
    // returned here makes the typed read give up without a second message.
    if (!node_.IsObject()) {
        Fail(path_.empty() ? "(top)" : path_, "expected an object");
        return {};
    }
    JsonValue v = node_.Member(key);
    if (!v.Exists() && required) Fail(Path(key), std::string("missing (expected ") + kind + ")");
    return v;
}

bool JsonReader::Text(const char* key, std::string& out, bool required) {
    JsonValue v = Member(key, required, "a text");
    if (!v.Exists()) return false;
    // A member present with the value null reaches this test and fails as "found null", even when
    // it is optional. Optional means that the key may be left out.
    if (!v.IsString()) {
        Fail(Path(key), std::string("expected a text, found ") + v.KindName());
        return false;
    }
    out = v.AsString();
    return true;
}

bool JsonReader::Int(const char* key, int& out, bool required, int min, int max) {
    JsonValue v = Member(key, required, "a whole number");
    if (!v.Exists()) return false;
    if (!v.IsInteger()) {
        Fail(Path(key), std::string("expected a whole number, found ") + v.KindName());
        return false;
    }
    std::int64_t n = v.AsInt();
    // The range is tested in 64 bits before narrowing, so 4294967297 is refused and cannot turn
    // into 1. A clamped value still lies above every int maximum and is refused too.
    if (n < min || n > max) {
        // The number as written: one beyond 64 bits must not show up clamped.
        Fail(Path(key), v.Write() + " is outside " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool JsonReader::Float(const char* key, float& out, bool required) {
    JsonValue v = Member(key, required, "a number");
    if (!v.Exists()) return false;
    // Whole numbers pass as well, so 3 is read as 3.0.
    if (!v.IsNumber()) {
        Fail(Path(key), std::string("expected a number, found ") + v.KindName());
        return false;
    }
    out = static_cast<float>(v.AsFloat());
    return true;
}

bool JsonReader::Bool(const char* key, bool& out, bool required) {
    JsonValue v = Member(key, required, "true or false");
    if (!v.Exists()) return false;
    if (!v.IsBool()) {
        Fail(Path(key), std::string("expected true or false, found ") + v.KindName());
        return false;
    }
    out = v.AsBool();
    return true;
}

JsonValue JsonReader::Array(const char* key, bool required) {
    JsonValue v = Member(key, required, "a list");
    if (!v.Exists()) return {};
    if (!v.IsArray()) {
        Fail(Path(key), std::string("expected a list, found ") + v.KindName());
        // The empty view has Size() 0, so a caller's loop over the elements simply does not run.
        return {};
    }
    return v;
}

JsonValue JsonReader::Object(const char* key, bool required) {
    JsonValue v = Member(key, required, "an object");
    if (!v.Exists()) return {};
    if (!v.IsObject()) {
        Fail(Path(key), std::string("expected an object, found ") + v.KindName());
        return {};
    }
    return v;
}
