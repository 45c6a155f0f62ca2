// The game's debug log: three levels (log, warning, error) on spdlog, with
// listeners so tests and the on-screen console can read what was written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Log = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines below `level` are dropped everywhere (console, file and listeners).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Mirrors every line into a file as well as the console. Empty path stops it.
    static bool SetLogFile(const std::string& path);
    // Console output off (tests keep stdout quiet; listeners still hear everything).
    static void SetConsole(bool on);

    using Listener = std::function<void(const LogLine&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int token);
};

// Records every line written while it lives; tests assert on it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    int token_;
    std::vector<LogLine> lines_;
};
