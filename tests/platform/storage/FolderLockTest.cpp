// One run per data folder: the lock refuses a second holder and names the first, and a holder that
// is killed leaves no stale lock behind.
#include "platform/storage/FolderLock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks that a data folder has one holder at a time and that the lock lives with its holder, not
// with the file on disk. The lock file carries the holder's process number and a newline, which is
// how a refused holder can name the one in its way. One test forks a child that takes the lock,
// reports over a pipe and is then killed, so the order of those steps matters. The remaining tests
// cover folders where the lock file cannot be created.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FolderLockTest, SecondHolderIsRefusedNamingTheFirstUntilItLetsGo) {
    TempDir dir;
    const std::string folder = dir.path().string();
    // Both locks are in one process, so the refusal below shows that a lock belongs to the object
    // that took it, not to the process as a whole.
    FolderLock first, second;
    std::string message;
    ASSERT_EQ(first.Acquire(folder, message), FolderLock::Result::Held) << message;
    EXPECT_EQ(ReadFile(dir.file(FolderLock::FileName)), std::to_string(getpid()) + "\n");

    EXPECT_EQ(second.Acquire(folder, message), FolderLock::Result::Busy);
    EXPECT_FALSE(second.held());
    EXPECT_NE(message.find(folder), std::string::npos) << message;
    EXPECT_NE(message.find("process " + std::to_string(getpid())), std::string::npos) << message;

    first.Release();
    EXPECT_EQ(second.Acquire(folder, message), FolderLock::Result::Held) << message;
}

TEST(FolderLockTest, KilledHolderLeavesNoStaleLock) {
    TempDir dir;
    const std::string folder = dir.path().string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        FolderLock lock;
        std::string message;
        const char held = lock.Acquire(folder, message) == FolderLock::Result::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(2);
        // Keeps the child alive and holding the lock until the parent kills it.
        pause();
        _exit(0);
    }
    // With the parent's copy of the write end closed, the read below ends if the child dies early,
    // where it would otherwise wait for ever.
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    close(ready[0]);

    FolderLock lock;
    std::string message;
    // The result is kept and checked only after the child has been killed and waited for, so a
    // failed check cannot leave it running.
    const FolderLock::Result whileAlive = lock.Acquire(folder, message);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(held, 'y');
    EXPECT_EQ(whileAlive, FolderLock::Result::Busy);
    EXPECT_NE(message.find("process " + std::to_string(child)), std::string::npos) << message;

    // The file still names the dead holder; only the lock counts.
    EXPECT_EQ(ReadFile(dir.file(FolderLock::FileName)), std::to_string(child) + "\n");
    // An object that was refused can be used to try again.
    EXPECT_EQ(lock.Acquire(folder, message), FolderLock::Result::Held) << message;
    EXPECT_EQ(ReadFile(dir.file(FolderLock::FileName)), std::to_string(getpid()) + "\n");
}

// Where no lock file can be had the lock says why and leaves the choice to the caller.
TEST(FolderLockTest, FolderInPlaceOfTheLockFileIsUnavailableByName) {
    TempDir dir;
    fs::create_directory(dir.path() / FolderLock::FileName);
    FolderLock lock;
    std::string message;
    EXPECT_EQ(lock.Acquire(dir.path().string(), message), FolderLock::Result::Unavailable);
    EXPECT_FALSE(lock.held());
    EXPECT_NE(message.find(dir.file(FolderLock::FileName)), std::string::npos) << message;
}

TEST(FolderLockTest, ReadOnlyFolderWithItsLockFileStillLocks) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    TempDir dir;
    const std::string folder = dir.path().string();
    // Put there beforehand, since nothing can be created once the folder is read-only; the file
    // itself stays writable.
    std::ofstream(dir.file(FolderLock::FileName)) << "1\n";
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    FolderLock first, second;
    std::string message;
    const FolderLock::Result a = first.Acquire(folder, message);
    const FolderLock::Result b = second.Acquire(folder, message);
    // Restored before the checks, so the temporary folder can be removed whatever they say.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(a, FolderLock::Result::Held);
    EXPECT_EQ(b, FolderLock::Result::Busy);
}

}  // namespace
