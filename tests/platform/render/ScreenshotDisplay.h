// A private X display for the screenshot tests: Xvfb started on a display number it
// picks itself (-displayfd), DISPLAY pointed at it for the test, and the server stopped
// afterwards. Tests skip when Xvfb is not installed.
#pragma once

#include <string>

class ScreenshotDisplay {
public:
    // One display for the whole test program, started on first use (each ctest case runs
    // in a process of its own, so each gets its own server).
    static bool Shared(std::string& why);

    // Starts the server; false, with `why`, when there is none to start.
    bool Start(std::string& why);
    void Stop();
    ~ScreenshotDisplay() { Stop(); }

private:
    int pid_ = -1;
    std::string previous_;
    bool hadPrevious_ = false;
};
