/*
 * Filters each line by a minimum level, then sends it to a coloured stderr logger, an optional
 * file logger and the registered listeners. One lazily built state object holds the sinks,
 * settings and listener list, and its mutex is taken by every function that reads or changes them.
 * Writing does its sink output under that lock and calls the listeners after releasing it. The
 * capture class is itself a listener that registers on construction and unregisters on
 * destruction.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>

namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    LogLevel minimum = LogLevel::Log;
    int nextToken = 1;
    std::vector<std::pair<int, Debug::Listener>> listeners;
};

LogState& State() {
    // Built on the first call, so logging already works from the constructors of other static
    // objects.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        default:
            return spdlog::level::info;
    }
}

// The caller must hold the state's mutex, because the logger is created here on first use.
std::shared_ptr<spdlog::logger> Console(LogState& s) {
    if (!s.console) {
        s.console =
            std::make_shared<spdlog::logger>("game", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    return s.console;
}

}  // namespace

void Debug::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::vector<Listener> toCall;
    {
        std::lock_guard lock(s.mutex);
        // Returning here skips the listeners too: with the minimum at Warning (1), a Log line (0)
        // reaches nobody.
        if (static_cast<int>(level) < static_cast<int>(s.minimum)) return;
        // The text goes in as an argument, not as the format string, so braces in a message print
        // as they are.
        if (s.consoleOn) Console(s)->log(ToSpd(level), "{}", text);
        if (s.file) s.file->log(ToSpd(level), "{}", text);
        toCall.reserve(s.listeners.size());
        for (auto& [token, fn] : s.listeners) toCall.push_back(fn);
    }
    // Listeners run outside the lock so they may log themselves.
    LogLine line{level, std::string(text)};
    for (auto& fn : toCall) fn(line);
}

void Debug::Log(std::string_view text) {
    Write(LogLevel::Log, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Debug::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

LogLevel Debug::MinimumLevel() {
    std::lock_guard lock(State().mutex);
    return State().minimum;
}

bool Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) s.file->flush();
    // The old file is let go before the new one is tried, so a failed open leaves no file logging
    // at all.
    s.file.reset();
    if (path.empty()) return true;
    try {
        // False means do not truncate: lines are appended to an existing file.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        s.file = std::make_shared<spdlog::logger>("game-file", sink);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // Info is the lowest level ToSpd yields, so every line reaches the file at once, not when
        // a buffer fills.
        s.file->flush_on(spdlog::level::info);
        return true;
    } catch (const spdlog::spdlog_ex& e) {
        // Uses the console logger directly: Write would lock the mutex already held here.
        // Listeners do not hear this error.
        if (s.consoleOn) Console(s)->error("cannot open log file {}: {}", path, e.what());
        return false;
    }
}

void Debug::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().consoleOn = on;
}

int Debug::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(listener));
    return token;
}

void Debug::RemoveListener(int token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // An unknown or already removed token matches nothing and is ignored.
    std::erase_if(s.listeners, [token](const auto& p) { return p.first == token; });
}

LogCapture::LogCapture() {
    token_ = Debug::AddListener([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Debug::RemoveListener(token_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    // Counts matching lines, not occurrences: a line holding the fragment twice adds one.
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}
