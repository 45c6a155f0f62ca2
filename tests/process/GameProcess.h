// The game's executable run as a child process, as a player's shell or a service manager runs it:
// its output read as it comes, signals sent to it, its end awaited. The executable is the one built
// next to these tests (MG_GAME_BINARY).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class GameProcess {
public:
    GameProcess() = default;
    // A process still running at the end is killed and reaped.
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts the game with `args`; false (with `why`) when it cannot be started.
    bool Start(const std::vector<std::string>& args, std::string& why);
    // Reads its output until a line of standard error contains `text`; false when it ends first or
    // `limit` passes.
    bool WaitForError(const std::string& text, std::chrono::milliseconds limit);
    // Reads its output for `span`, whatever it does.
    void Drain(std::chrono::milliseconds span);
    void Signal(int signal);
    // Waits for its end, reading its output. When `limit` passes first it is killed and false comes
    // back: a run that does not end when it should is a failure, not a hung test.
    bool Wait(std::chrono::milliseconds limit, int& status);

    pid_t pid() const { return pid_; }
    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    // Reads what is there, waiting at most until `deadline`; false once both streams are closed.
    bool ReadUntil(std::chrono::steady_clock::time_point deadline);

    pid_t pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
};

// "(exit 0)", "(signal 9)": how a status from waitpid reads in a failure message.
std::string DescribeStatus(int status);
