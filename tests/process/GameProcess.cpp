/*
 * Runs the game as a child process with its standard output and error on two pipes. Start forks
 * and keeps the read ends; after that the waiting methods go through ReadUntil, which polls both
 * pipes and appends what came to out_ and err_. Reading while waiting matters, since a child that
 * fills a pipe nobody empties blocks in its write and would not end. A pid_ above zero marks a
 * child not yet reaped, and a descriptor of -1 a stream that is closed.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// Wait sets pid_ back to -1 once it has reaped the child, so no signal goes to a number the system
// may have given to another process.
GameProcess::~GameProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

bool GameProcess::Start(const std::vector<std::string>& args, std::string& why) {
    int out[2], err[2];
    // Close-on-exec keeps the pipe's own descriptors out of the game; the copies dup2 makes lack
    // the flag, so standard output and error stay open across execv.
    if (pipe2(out, O_CLOEXEC) != 0) {
        why = "no pipe";
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        why = "no pipe";
        return false;
    }
    std::vector<std::string> all = {MG_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which therefore has to be complete before they
    // are taken.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        why = "fork failed";
        return false;
    }
    if (pid_ == 0) {
        // The game goes with a test that dies, and none of its pipes outlive it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before prctl took effect would send no death signal; the changed
        // parent id reveals that case.
        if (getppid() != parent) _exit(127);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end itself, read would not report the end of the stream after
    // the game exits.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    return true;
}

bool GameProcess::ReadUntil(std::chrono::steady_clock::time_point deadline) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline already past gives 0, a look without waiting; a negative timeout would make poll
    // wait without limit.
    const int n = poll(fds, 2, static_cast<int>(std::max<long long>(0, left.count())));
    // A timeout or an interrupted poll says nothing about the streams, so they count as open.
    if (n <= 0) return true;
    int* streams[2] = {&outFd_, &errFd_};
    std::string* texts[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
        if (*streams[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buffer[4096];
        const ssize_t got = read(*streams[i], buffer, sizeof buffer);
        if (got > 0) {
            texts[i]->append(buffer, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            close(*streams[i]);
            *streams[i] = -1;
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

bool GameProcess::WaitForError(const std::string& text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (err_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline || !ReadUntil(deadline)) return false;
    }
    return true;
}

void GameProcess::Drain(std::chrono::milliseconds span) {
    const auto deadline = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < deadline && ReadUntil(deadline)) {
    }
}

void GameProcess::Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

bool GameProcess::Wait(std::chrono::milliseconds limit, int& status) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        // Short slices let the exit be noticed within about 20 ms even when the pipes are silent.
        const bool streamsOpen = ReadUntil(std::min(deadline, now + 20ms));
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // What it wrote last is still in the pipes.
            const auto until = std::chrono::steady_clock::now() + 1s;
            while (std::chrono::steady_clock::now() < until && ReadUntil(until)) {
            }
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        // With both streams closed ReadUntil returns at once, and the loop would spin without this
        // pause.
        if (!streamsOpen) usleep(5000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return false;
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "(exit " + std::to_string(WEXITSTATUS(status)) + ")";
    if (WIFSIGNALED(status)) return "(signal " + std::to_string(WTERMSIG(status)) + ")";
    return "(status " + std::to_string(status) + ")";
}
