/*
 * Runs Xvfb as a child process and points DISPLAY at it. Shared makes one attempt per process and
 * caches its outcome; Start forks, lets the child become the server and reads the display number
 * back through a pipe; Stop ends the server and puts DISPLAY back. A pid_ above zero marks a
 * running server: Start then returns at once, and without one Stop does nothing.
 */
#include "ScreenshotDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

bool ScreenshotDisplay::Shared(std::string& why) {
    static ScreenshotDisplay display;
    static std::string reason;
    static const bool ok = display.Start(reason);
    why = reason;
    return ok;
}

bool ScreenshotDisplay::Start(std::string& why) {
    if (pid_ > 0) return true;
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for Xvfb's display number";
        return false;
    }
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        why = "fork failed";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        // The server dies with the test process, even one that crashes, and holds none of
        // the test's output streams: a server left behind would keep CTest waiting on them.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took hold; the child, by then adopted by process
        // 1, would get no signal and has to leave by itself.
        if (getppid() == 1) _exit(127);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1080x1920x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that exits early makes read return 0, which ends the
    // loop below.
    close(fds[1]);
    pid_ = pid;
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        Stop();
        why = "Xvfb did not start (is it installed?)";
        return false;
    }
    if (const char* old = std::getenv("DISPLAY")) {
        // Copied, because the setenv below may invalidate the pointer from getenv.
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void ScreenshotDisplay::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (hadPrevious_) {
        setenv("DISPLAY", previous_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}
