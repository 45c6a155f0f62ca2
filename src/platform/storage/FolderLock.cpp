// flock() rather than fcntl() locks: a flock belongs to the open file, so a second lock in the same
// process is refused as another process's would be, and closing some other descriptor of the file
// does not drop it.
#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string Holder(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    char buffer[32] = {};
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    std::string pid;
    for (ssize_t i = 0; i < n && buffer[i] >= '0' && buffer[i] <= '9'; ++i) pid += buffer[i];
    return pid;
}

}  // namespace

FolderLock::~FolderLock() {
    Release();
}

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::string& message) {
    Release();
    const std::string path = (std::filesystem::path(folder) / FileName).string();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder or file that may only be read can still be locked, if the lock file is there.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        message = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            const std::string pid = Holder(path);
            message = "the data folder " + folder + " is in use by another run of the game (" +
                      (pid.empty() ? std::string("process id not yet written") : "process " + pid) +
                      "); one run per data folder";
            return Result::Busy;
        }
        message = "cannot lock " + path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    // The holder's id, for the message of a second run. Without it the lock holds all the same; a
    // second run just cannot name this one (a read-only lock file keeps the last holder's id).
    const std::string pid = std::to_string(getpid()) + "\n";
    const bool recorded =
        ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    static_cast<void>(recorded);
    fd_ = fd;
    return Result::Held;
}

void FolderLock::Release() {
    if (fd_ < 0) return;
    close(fd_);  // drops the lock
    fd_ = -1;
}
