#include "app/StopSignals.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t stopSignal = 0;
struct sigaction previousTerm, previousInt;

void RecordStopSignal(int signal) {
    stopSignal = signal;
}

}  // namespace

StopSignals::StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // Calls in progress carry on; the loop sees the flag at its next frame.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &previousTerm);
    sigaction(SIGINT, &action, &previousInt);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
}

int StopSignals::received() const {
    return stopSignal;
}
