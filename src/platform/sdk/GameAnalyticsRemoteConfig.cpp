/*
 * Serves key-value settings from a JSON file and reloads them when that file changes. Update
 * drives the work: a requested reload runs Load at once, and otherwise a timed check compares the
 * path and its Stamp with those of the last Load. Load gathers the values in a separate map and
 * installs it at the end, so lookups see all of a file's values or none. SetFile and SetDataFolder
 * only request a reload, so their effect shows at the next Update, followed by the notification.
 */
#include "platform/sdk/GameAnalyticsRemoteConfig.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/Settings.h"

namespace {

// Never ready, always the default: the game then runs on its initial settings.
class NoRemoteConfig final : public IGameAnalyticsRemoteConfig {
public:
    bool IsRemoteConfigsReady() const override { return false; }
    std::string GetRemoteConfigsValueAsString(const std::string&,
                                              const std::string& defaultValue) const override {
        return defaultValue;
    }
};

using Json = nlohmann::json;

// A second pass over a document the parser refused, only to learn where and why.
class ErrorFinder final : public nlohmann::json_sax<Json> {
public:
    // Stays empty if the second pass meets no error; ParseErrorText then falls back to a plain
    // text.
    std::string message;
    // Returning true, here and in the handlers below, tells the parser to go on, so that it gets
    // as far as the error.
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // The tag is cut only when it opens the message, which is what rfind from position 0
        // tests. A "] " further on in another message is left alone.
        message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag; the rest says line and column.
        if (auto close = message.find("] ");
            message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        // Stops at the first error, so a later one cannot replace its message.
        return false;
    }
};

std::string ParseErrorText(const std::string& text) {
    ErrorFinder finder;
    // Strict and without comments, as in the Json::parse call in Load. With looser settings this
    // pass could accept the text that one refused and find nothing to report.
    Json::sax_parse(text, &finder, nlohmann::detail::input_format_t::json, true, false);
    return finder.message.empty() ? std::string("not valid JSON") : "not valid JSON (" + finder.message + ")";
}

const char* KindName(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_array()) return "an array";
    if (v.is_object()) return "an object";
    if (v.is_string()) return "a text";
    if (v.is_boolean()) return "true/false";
    if (v.is_number()) return "a number";
    return "binary data";
}

// The value as GameAnalytics hands it out: always text.
bool ScalarText(const Json& v, std::string& out) {
    // Texts are taken as they are, since dump() would put quotes around them. The number 3 becomes
    // "3" and true becomes "true"; null, arrays and objects return false and leave `out`
    // untouched.
    if (v.is_string())
        out = v.get<std::string>();
    else if (v.is_boolean())
        out = v.get<bool>() ? "true" : "false";
    else if (v.is_number())
        out = v.dump();
    else
        return false;
    return true;
}

}  // namespace

IGameAnalyticsRemoteConfig& GameAnalyticsRemoteConfig::Current() {
    if (IGameAnalyticsRemoteConfig* set = CurrentServices().Find<IGameAnalyticsRemoteConfig>()) return *set;
    if (Engine* engine = Engine::Current()) return engine->GetSystem<DesktopRemoteConfig>();
    // Shared by all callers outside an engine; it holds no state, so nothing carries over between
    // them.
    static NoRemoteConfig none;
    return none;
}

void GameAnalyticsRemoteConfig::SetCurrent(IGameAnalyticsRemoteConfig* service) {
    Services& services = CurrentServices();
    if (service) {
        services.Register(service);
    } else if (IGameAnalyticsRemoteConfig* old = services.Find<IGameAnalyticsRemoteConfig>()) {
        services.Unregister(old);
    }
}

void DesktopRemoteConfig::SetFile(const std::string& path) {
    file_ = path;
    // The file is not touched here. Until the next Update, lookups still answer from the old
    // values.
    reloadRequested_ = true;
}

void DesktopRemoteConfig::SetDataFolder(const std::string& folder) {
    folder_ = folder;
    reloadRequested_ = true;
}

std::string DesktopRemoteConfig::FilePath() const {
    // A file set explicitly wins over the data folder, and that folder wins over the one of the
    // settings store.
    if (!file_.empty()) return file_;
    std::filesystem::path folder = folder_;
    if (folder.empty()) {
        const Settings* store = Settings::Current();
        if (!store || store->path().empty()) return "";
        // Settings at "/data/settings.json" lead to "/data/remote_config.json". The path is worked
        // out afresh on each call, so it follows a change of settings store.
        folder = std::filesystem::path(store->path()).parent_path();
    }
    return (folder / DefaultFileName).string();
}

std::string DesktopRemoteConfig::GetRemoteConfigsValueAsString(const std::string& key,
                                                               const std::string& defaultValue) const {
    // A key present with an empty text returns that empty text, not the default.
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void DesktopRemoteConfig::Update(float /*dt*/) {
    if (reloadRequested_) {
        // Cleared before the notification, so a listener that calls SetFile gets its reload on the
        // next Update instead of losing it.
        reloadRequested_ = false;
        sinceCheck_ = 0.0;
        Load(FilePath());
        // Set even when the file was missing or malformed, and before the notification, so that
        // listeners find the service ready.
        ready_ = true;
        OnRemoteConfigsUpdated.Raise();
        return;
    }
    // Real time: the file is watched while the game is paused too.
    sinceCheck_ += Time::unscaledDeltaTime();
    if (sinceCheck_ < PollSeconds) return;
    sinceCheck_ = 0.0;
    const std::string path = FilePath();
    // A deleted file changes the stamp too, and the reload then empties the values. A malformed
    // file keeps its stamp, so its error is not repeated at every check.
    if (path == loadedPath_ && Look(path) == loadedStamp_) return;
    Load(path);
    OnRemoteConfigsUpdated.Raise();
}

DesktopRemoteConfig::Stamp DesktopRemoteConfig::Look(const std::string& path) const {
    Stamp s;
    // The default stamp stands for "no regular file". Two of them compare equal, so a file that
    // stays missing causes no reloads.
    if (path.empty()) return s;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return s;
    s.exists = true;
    s.time = std::filesystem::last_write_time(path, ec);
    s.size = std::filesystem::file_size(path, ec);
    // On failure file_size returns the largest possible number, which Load would report as a file
    // that is too large.
    if (ec) s.size = 0;
    return s;
}

void DesktopRemoteConfig::Load(const std::string& path) {
    // Emptied first, so that every early return below leaves no values behind.
    values_.clear();
    loadedPath_ = path;
    // Taken before reading, so a change made while reading is seen at the next check.
    loadedStamp_ = Look(path);
    const std::string where = "GameAnalytics remote config: ";
    if (path.empty()) {
        Debug::Log(where + "no data folder to read " + DefaultFileName + " from; no remote values");
        return;
    }
    // Returns nothing, which lets the checks below log and leave in one `return fail(...)`.
    auto fail = [&](const std::string& what) {
        Debug::LogError(where + path + ": " + what + "; no remote values are used");
    };
    std::error_code ec;
    // A missing file is a normal state and gets a plain log line. A path that exists but is, say,
    // a folder is an error.
    if (!std::filesystem::exists(path, ec)) {
        Debug::Log(where + "no file " + path + "; no remote values");
        return;
    }
    if (!loadedStamp_.exists) return fail("not a regular file");
    // Exactly 1,048,576 bytes are still accepted.
    if (loadedStamp_.size > MaxFileBytes)
        return fail("larger than 1 MiB (" + std::to_string(loadedStamp_.size) + " bytes)");

    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot be opened for reading");
    std::string text;
    text.reserve(static_cast<size_t>(loadedStamp_.size));
    // Bounded even if the file grew since it was measured.
    char buffer[8192];
    // The last read usually comes up short and fails, yet its bytes count. A file of 10000 bytes
    // gives 8192, then 1808 through gcount(), then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > MaxFileBytes) return fail("larger than 1 MiB");
    }
    // Only bad() tells of a real read error here, because reaching the end of the file sets the
    // fail bit as well.
    if (in.bad()) return fail("could not be read");

    // The false turns exceptions off: a refused text comes back as a discarded value.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail(ParseErrorText(text));
    if (!doc.is_object())
        return fail(std::string("not a JSON object of key-value pairs (it is ") + KindName(doc) + ")");

    // Filled apart from values_, so one unusable value refuses the whole file instead of leaving
    // half of it in force.
    std::map<std::string, std::string> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string value;
        if (!ScalarText(it.value(), value))
            return fail("the value of \"" + it.key() + "\" is " + KindName(it.value()) +
                        "; values must be texts, numbers or true/false");
        values.emplace(it.key(), std::move(value));
    }
    values_ = std::move(values);
    Debug::Log(where + std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values") +
               " from " + path);
}
