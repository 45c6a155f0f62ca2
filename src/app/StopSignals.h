// SIGTERM and SIGINT end a run of any kind at its next frame, like closing the window: the handler
// only records which signal came (all a handler may safely do), and the frame loop asks.
#pragma once

class StopSignals {
public:
    // Installs the handlers, keeping the ones they replace. Installed before the window opens, they
    // also keep SDL from putting in its own, which only queues a quit event that a run without a
    // window never reads.
    StopSignals();
    // Puts the replaced handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the run to stop, or 0.
    int received() const;
    // The exit code of a run ended by `signal`: 128 + its number, as a shell reports it.
    static int ExitCode(int signal) { return 128 + signal; }
};
