// A writer killed with SIGKILL in the middle of its writes loses nothing it had been told was saved.
#include "platform/storage/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every write of round r, step i: one of the three kinds under its own key, then a shared counter
// overwritten each step. A step is acknowledged on the pipe only after both setters returned true.
std::string StepKey(int round, int32_t step) {
    return "r" + std::to_string(round) + "_" + std::to_string(step);
}

[[noreturn]] void RunWriter(const std::string& file, int round, int ackFd) {
    Settings s;
    if (!s.Open(file)) _exit(2);
    for (int32_t step = 0; step < 1000000; ++step) {
        std::string key = StepKey(round, step);
        bool ok = step % 3 == 0   ? s.SetInt(key, step)
                  : step % 3 == 1 ? s.SetFloat(key, static_cast<float>(step) + 0.5f)
                                  : s.SetString(key, "value " + std::to_string(step));
        ok = ok && s.SetInt("counter", round * 1000000 + step);
        if (!ok) _exit(3);
        if (write(ackFd, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) _exit(4);
    }
    _exit(0);
}

// Reads one acknowledged step; false at end of pipe or when the writer falls silent.
bool ReadAck(int fd, int32_t& step, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&step);
    while (got < sizeof step) {
        ssize_t n = read(fd, bytes + got, sizeof step - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST(SettingsDurabilityTest, KilledWriterKeepsEveryAcknowledgedWrite) {
    TempDir dir;
    const std::string file = dir.file(Settings::DefaultFileName);
    // Kill early, in the middle and late, each round on top of what the previous rounds left.
    const int killAfter[] = {1, 37, 500};

    for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(file, round, fds[1]);
        }
        close(fds[1]);

        std::vector<int32_t> acked;
        int32_t step = 0;
        while (static_cast<int>(acked.size()) < killAfter[round] && ReadAck(fds[0], step, 10000))
            acked.push_back(step);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // What the writer acknowledged before it died is still in the pipe.
        while (ReadAck(fds[0], step, 1000)) acked.push_back(step);
        close(fds[0]);

        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        ASSERT_GE(static_cast<int>(acked.size()), killAfter[round]);

        Settings s;
        ASSERT_TRUE(s.Open(file));
        for (int32_t i : acked) {
            std::string key = StepKey(round, i);
            switch (i % 3) {
                case 0:
                    ASSERT_EQ(s.GetInt(key, -1), i) << key;
                    break;
                case 1:
                    ASSERT_EQ(s.GetFloat(key, -1.f), static_cast<float>(i) + 0.5f) << key;
                    break;
                default:
                    ASSERT_EQ(s.GetString(key), "value " + std::to_string(i)) << key;
            }
        }
        EXPECT_GE(s.GetInt("counter", -1), round * 1000000 + acked.back());
        // Earlier rounds are still whole.
        if (round > 0) {
            EXPECT_EQ(s.GetInt(StepKey(round - 1, 0), -1), 0);
        }
    }
}

}  // namespace
