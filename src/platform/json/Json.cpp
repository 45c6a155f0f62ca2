#include "platform/json/Json.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Nesting depth outside strings; the parser itself would recurse without bound.
int MaxDepth(std::string_view text) {
    int depth = 0, maxDepth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') maxDepth = std::max(maxDepth, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return maxDepth;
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

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits) {
    out = nullptr;
    if (text.size() > limits.maxBytes) {
        error = "document of " + std::to_string(text.size()) + " bytes is larger than the limit of " +
                std::to_string(limits.maxBytes);
        return false;
    }
    if (MaxDepth(text) > limits.maxDepth) {
        error = "document nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const Json::parse_error& e) {
        // nlohmann reports the byte after the fault, 1-based.
        size_t byte = e.byte > 0 ? e.byte - 1 : 0;
        std::string msg = e.what();
        auto pos = msg.find("parse error");
        if (pos != std::string::npos) {
            auto colon = msg.find(": ", pos);
            if (colon != std::string::npos) msg = msg.substr(colon + 2);
        }
        error = Where(text, byte) + ": " + msg;
    } catch (const std::exception& e) {
        error = e.what();
    }
    out = nullptr;
    return false;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error, const JsonLimits& limits) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": cannot be read (" + ec.message() + ")";
        return false;
    }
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
    ss << in.rdbuf();
    std::string inner;
    if (!ParseJson(ss.str(), out, inner, limits)) {
        error = path + ": " + inner;
        return false;
    }
    return true;
}

bool WriteJsonFile(const std::string& path, const Json& value, std::string& error, int indent) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = tmp + ": cannot be written";
            return false;
        }
        out << value.dump(indent, ' ', false, Json::error_handler_t::replace);
        if (!out.flush()) {
            error = tmp + ": write failed";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = path + ": cannot replace (" + ec.message() + ")";
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

void JsonReader::Fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = where + ": " + what;
}

const Json* JsonReader::Member(const char* key, bool required, const char* kind) {
    if (!node_.is_object()) {
        Fail(path_.empty() ? "(top)" : path_, "expected an object");
        return nullptr;
    }
    auto it = node_.find(key);
    if (it == node_.end()) {
        if (required) Fail(Path(key), std::string("missing (expected ") + kind + ")");
        return nullptr;
    }
    return &*it;
}

bool JsonReader::Text(const char* key, std::string& out, bool required) {
    const Json* v = Member(key, required, "a text");
    if (!v) return false;
    if (!v->is_string()) {
        Fail(Path(key), "expected a text, found " + std::string(v->type_name()));
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool JsonReader::Int(const char* key, int& out, bool required, int min, int max) {
    const Json* v = Member(key, required, "a whole number");
    if (!v) return false;
    if (!v->is_number_integer()) {
        Fail(Path(key), "expected a whole number, found " + std::string(v->type_name()));
        return false;
    }
    long long n = v->get<long long>();
    if (n < min || n > max) {
        Fail(Path(key), std::to_string(n) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool JsonReader::Float(const char* key, float& out, bool required) {
    const Json* v = Member(key, required, "a number");
    if (!v) return false;
    if (!v->is_number()) {
        Fail(Path(key), "expected a number, found " + std::string(v->type_name()));
        return false;
    }
    out = v->get<float>();
    return true;
}

bool JsonReader::Bool(const char* key, bool& out, bool required) {
    const Json* v = Member(key, required, "true or false");
    if (!v) return false;
    if (!v->is_boolean()) {
        Fail(Path(key), "expected true or false, found " + std::string(v->type_name()));
        return false;
    }
    out = v->get<bool>();
    return true;
}

const Json* JsonReader::Array(const char* key, bool required) {
    const Json* v = Member(key, required, "a list");
    if (!v) return nullptr;
    if (!v->is_array()) {
        Fail(Path(key), "expected a list, found " + std::string(v->type_name()));
        return nullptr;
    }
    return v;
}

const Json* JsonReader::Object(const char* key, bool required) {
    const Json* v = Member(key, required, "an object");
    if (!v) return nullptr;
    if (!v->is_object()) {
        Fail(Path(key), "expected an object, found " + std::string(v->type_name()));
        return nullptr;
    }
    return v;
}
