// One run per data folder: a lock on a file in the folder, held while the object lives. The operating
// system lets go of it when the process ends, however it ends, so a killed run leaves nothing stale
// behind. The file itself stays, holding the process id of its last holder.
#pragma once

#include <string>

class FolderLock {
public:
    static constexpr const char* FileName = "monster-game.lock";

    enum class Result {
        Held,         // ours until Release() or the end of the process
        Busy,         // another process holds it
        Unavailable,  // no lock file can be had (a read-only folder without one); the caller decides
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `folder` without waiting. Unless it is Held, `message` is one line naming the
    // folder and what is in the way (for Busy, the process id of the holder).
    Result Acquire(const std::string& folder, std::string& message);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
