/*
 * Keeps the list of promoted projects and their videos on disk, and chooses which creative comes
 * next. FindCacheFile fills the list in memory from the cache file or, failing that, from the list
 * built into the app. SaveAndCacheProjects compares a new answer with that list project by
 * project, deletes and downloads videos over several frames, and writes the cache file at the end.
 * The rotation remembers what was shown through PlayerPrefs keys, not through the cache file.
 */
#include "xpromo/CacheManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Resources.h"
#include "platform/device/Device.h"
#include "platform/storage/Settings.h"
#include "platform/web/Web.h"

namespace {

constexpr const char* kFilePrefix = "file:///";

// The size is compared after the read, so `out` may hold text even when this returns false; use it
// only on true.
bool ReadText(const std::string& path, std::string& out, size_t limit, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + " cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    if (out.size() > limit) {
        error = path + " is over " + std::to_string(limit) + " bytes";
        return false;
    }
    return true;
}

// Written beside the old file, flushed to the disk, then renamed over it: a crash or a full
// disk leaves the old file whole, never half of the new one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    // In the same folder as the target, so the rename stays within one file system, where it
    // replaces the old file in one step.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temporary + " cannot be written: " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    // A write may take fewer bytes than asked, so the loop goes on from where the last one ended.
    // An interrupted call is repeated; another error, or no progress, ends the loop with a short
    // count that `ok` catches.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    // Taken before close, which may set errno itself and hide the real reason.
    const int saved = errno;
    ::close(fd);
    std::error_code ec;
    if (!ok) {
        error = temporary + " cannot be written whole: " + std::strerror(saved);
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // The message is built before the removal below, which reuses `ec`.
        error = temporary + " cannot replace " + path + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool SameCreative(const Creative& a, const Creative& b) {
    return a.creativeId == b.creativeId;
}

template <typename T, typename Same>
bool Contains(const std::vector<T>& list, const T& item, Same same) {
    for (const T& x : list)
        if (same(x, item)) return true;
    return false;
}

bool HasProject(const std::vector<Project>& list, const Project& p) {
    return Contains(list, p, [](const Project& a, const Project& b) { return a.projectId == b.projectId; });
}

}  // namespace

bool CreativeComparer::operator()(const Creative* a, const Creative* b) const {
    // Two nulls are equal, and a null never equals a real creative.
    if (!a || !b) return a == b;
    return a->creativeId == b->creativeId;
}

bool ProjectComparer::operator()(const Project* a, const Project* b) const {
    if (!a || !b) return a == b;
    return a->projectId == b->projectId;
}

void CacheManager::Awake() {
    if (self && self.get() != this) {
        Destroy(this);
        return;
    }
    self = this;
}

void CacheManager::OnDestroy() {
    // A duplicate that removed itself in Awake also comes through here, and must not clear the
    // reference to the first manager.
    if (self.get() == this) self.reset();
}

std::string CacheManager::Folder() const {
    return dataFolder.empty() ? Device::PersistentDataPath() : dataFolder;
}

// Empty when there is no data folder; FindCacheFile and WriteCache both test for that before
// touching the disk.
std::string CacheManager::CacheFilePath() const {
    const std::string folder = Folder();
    return folder.empty() ? std::string() : folder + "/" + fileName;
}

// The id goes into the file name as it is, so callers pass it through IsSafeCreativeId first.
std::string CacheManager::VideoPath(const std::string& creativeId) const {
    return Folder() + "/vid_" + creativeId + ".mp4";
}

bool CacheManager::IsSafeCreativeId(std::string_view id) {
    if (id.empty() || id.find("..") != std::string_view::npos) return false;
    // The cast matters where char is signed: bytes of 0x80 and above would be negative, fall below
    // 0x20 and refuse ids with UTF-8 letters.
    for (const char c : id)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

void CacheManager::FindCacheFile() {
    const std::string path = CacheFilePath();
    std::error_code ec;
    // The error_code overload reports a file system error through `ec` instead of throwing; the
    // answer is then false and the built-in list is used.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        UpdateFromBuiltInCache();
        return;
    }
    std::string text, error;
    ProjectsList list;
    // Parsing starts only if the read succeeded, and `error` holds the reason of whichever step
    // failed. The list is parsed into a local, so a refused file does not disturb the current one.
    if (!ReadText(path, text, XPromoLimits{}.maxBytes, error) || !ParseProjectsList(text, list, error)) {
        // A damaged cache is no reason to show nothing: the built-in list takes over and
        // rewrites the file.
        Debug::LogError("CacheManager: the cache file " + path + " is refused (" + error +
                        "); using the built-in list");
        UpdateFromBuiltInCache();
        return;
    }
    currentCacheProjectList = std::move(list);
    isBuiltinCache = false;
}

void CacheManager::UpdateFromBuiltInCache() {
    std::string text, error;
    ProjectsList list;
    const std::string path = Resources::Path(BuiltInList) + ".json";
    if (!ReadText(path, text, XPromoLimits{}.maxBytes, error) || !ParseProjectsList(text, list, error))
        Debug::LogError("CacheManager: the built-in list is refused: " + error);
    // Replaces whatever date the list carries: loaded on the 1st, it is due again on the 4th.
    list.nextRequestDatetime = ToLong(utcNow() + std::chrono::days(RefreshDays));
    currentCacheProjectList = std::move(list);
    // A failed write is reported in WriteCache and goes no further; the list in memory still
    // serves this run.
    WriteCache(currentCacheProjectList);
    isBuiltinCache = true;
}

bool CacheManager::TimeToUpdate() const {
    // The exact moment counts as due.
    return ToDateTime(currentCacheProjectList.nextRequestDatetime) <= utcNow();
}

// Not a pure query: when a round is over it deletes the shown keys. The indices in the result
// refer to the list passed in, so they hold only while that list is unchanged. Without a creative
// in the list, both stay -1 and found() is false.
CacheManager::Selection CacheManager::RotationSelection(const std::vector<Project>& projectList) {
    Selection best;
    if (projectList.empty()) return best;
    struct Pair {
        int project;
        int creative;
    };
    // Projects and creatives are flattened into one list of index pairs, so creatives compete
    // across projects; a project with no creatives adds nothing.
    std::vector<Pair> all;
    for (size_t p = 0; p < projectList.size(); ++p)
        for (size_t c = 0; c < projectList[p].creatives.size(); ++c)
            all.push_back({static_cast<int>(p), static_cast<int>(c)});
    if (all.empty()) return best;
    auto creativeOf = [&](const Pair& x) -> const Creative& {
        return projectList[static_cast<size_t>(x.project)].creatives[static_cast<size_t>(x.creative)];
    };
    std::vector<Pair> kept;
    // The presence of the key counts, not its value: the impression routine of the ad view stores
    // 0.
    for (const Pair& x : all)
        if (!PlayerPrefs::HasKey(creativeOf(x).creativeId + ShownSuffix)) kept.push_back(x);
    if (kept.empty()) {
        // Every creative has been shown: a new round.
        for (const Pair& x : all) PlayerPrefs::DeleteKey(creativeOf(x).creativeId + ShownSuffix);
        kept = all;
    }
    Pair current = kept.front();
    for (size_t i = 1; i < kept.size(); ++i) {
        const Creative& a = creativeOf(current);
        const Creative& b = creativeOf(kept[i]);
        // With priority and ipm of (2, 5), (2, 3) and (1, 1), the walk starts at the first, moves
        // to the second because 5 >= 3, and stays there because priority 1 is lower. The >= is
        // what lets the later one win a tie.
        if (a.priority != b.priority) {
            if (b.priority > a.priority) current = kept[i];
        } else if (a.ipm >= b.ipm) {
            current = kept[i];
        }
    }
    best.project = current.project;
    best.creative = current.creative;
    return best;
}

void CacheManager::SaveAndCacheProjects(ProjectsList projectsList) {
    // A newer answer supersedes one still being brought in.
    StopAllRoutines();
    StartRoutine(Synchronise(std::move(projectsList)));
}

void CacheManager::UpdateButton() {
    // Zero lies before the present, so TimeToUpdate answers true from now on.
    currentCacheProjectList.nextRequestDatetime = 0;
    WriteCache(currentCacheProjectList);
}

void CacheManager::UpdateButtonToFuture() {
    // 3652 days are ten years of 365 days and two leap days.
    currentCacheProjectList.nextRequestDatetime = ToLong(utcNow() + std::chrono::days(3652));
    WriteCache(currentCacheProjectList);
}

// The result tells whether the file was replaced; the list in memory is not changed either way.
bool CacheManager::WriteCache(const ProjectsList& list) {
    const std::string path = CacheFilePath();
    if (path.empty()) {
        Debug::LogWarning("CacheManager: no app data folder; the cache is kept for this run only");
        return false;
    }
    std::error_code ec;
    // A failure is not checked here because opening the temporary file then fails as well and
    // gives the message.
    std::filesystem::create_directories(Folder(), ec);
    std::string error;
    if (!WriteAtomically(path, ObjectToJSON(list), error)) {
        Debug::LogError("CacheManager: " + error);
        return false;
    }
    return true;
}

void CacheManager::DeleteVideo(const Creative& creative) {
    // A built-in clip ships with the app and has no file in the data folder to delete.
    if (creative.isResources) return;
    if (!IsSafeCreativeId(creative.creativeId)) {
        Debug::LogWarning("CacheManager: no file is deleted for the creative id \"" + creative.creativeId +
                          "\": it would name a path outside the data folder");
        return;
    }
    // A file that is already gone is no error, and other failures are ignored.
    std::error_code ec;
    std::filesystem::remove(VideoPath(creative.creativeId), ec);
}

// Changes the record it is given as well as fetching the file, so it has to be called on the
// entries of the new list before that list is written.
void CacheManager::DownloadVideo(Creative& creative) {
    if (!IsSafeCreativeId(creative.creativeId)) {
        Debug::LogWarning("CacheManager: the creative id \"" + creative.creativeId +
                          "\" would name a path outside the data folder; its video is not downloaded");
        // Nothing will be there: the record must not point at a file of another creative.
        creative.pathToVideo.clear();
        return;
    }
    const std::string path = VideoPath(creative.creativeId);
    WebClient::Current().Download(creative.uri, path);
    // "file:///" and the full path after its root.
    creative.pathToVideo = kFilePrefix + (path.front() == '/' ? path.substr(1) : path);
    // A downloaded video is not one of the built-in clips, whatever the answer said.
    creative.isResources = false;
}

// Takes the list by value because the routine lives on over many frames, long after the caller's
// list may be gone. The passes run in order: projects that disappeared, projects that are new,
// then projects in both lists. Giving up the frame after a project's work spreads the load.
Routine CacheManager::Synchronise(ProjectsList next) {
    // Cleared however the routine ends: finished, stopped, or its object gone.
    struct Running {
        Ref<CacheManager> owner;
        explicit Running(CacheManager* c) : owner(c) { c->synchronising_ = true; }
        ~Running() {
            if (owner) owner->synchronising_ = false;
        }
    } running(this);
    // A copy, because the current list may be replaced while the routine waits between frames and
    // the passes need one fixed list to compare with.
    const ProjectsList old = currentCacheProjectList;
    next.nextRequestDatetime = ToLong(utcNow() + std::chrono::days(RefreshDays));
    next.projects = SearchProject(std::move(next.projects));

    // First pass: a project missing from the new answer loses its downloaded videos.
    for (const Project& p : old.projects) {
        if (HasProject(next.projects, p)) continue;
        for (const Creative& c : p.creatives) DeleteVideo(c);
        co_await NextFrame();
    }
    // Second pass: a project not known before gets its videos; creatives without an address have
    // nothing to fetch.
    for (Project& p : next.projects) {
        if (HasProject(old.projects, p)) continue;
        for (Creative& c : p.creatives)
            if (!c.uri.empty()) DownloadVideo(c);
        co_await NextFrame();
    }
    // Third pass: for a project in both lists, dropped creatives are deleted, added ones are
    // downloaded, and those in both are compared by address.
    for (const Project& before : old.projects) {
        Project* after = nullptr;
        for (Project& p : next.projects)
            if (p.projectId == before.projectId) {
                after = &p;
                break;
            }
        // Gone from the new answer, so the first pass has dealt with it.
        if (!after) continue;
        for (const Creative& c : before.creatives)
            if (!Contains(after->creatives, c, SameCreative)) DeleteVideo(c);
        co_await NextFrame();
        for (Creative& c : after->creatives)
            if (!c.uri.empty() && !Contains(before.creatives, c, SameCreative)) DownloadVideo(c);
        co_await NextFrame();
        for (Creative& c : after->creatives) {
            if (c.uri.empty()) continue;
            const Creative* was = nullptr;
            for (const Creative& o : before.creatives)
                if (o.creativeId == c.creativeId) {
                    was = &o;
                    break;
                }
            if (!was) continue;
            // The file name depends on the id alone, so the old and new video share one path. The
            // delete must come before the download, or it would remove the new file.
            if (was->uri != c.uri) {
                DeleteVideo(*was);
                DownloadVideo(c);
            } else {
                // Same address, so the video is not fetched again: the new record takes over where
                // the old one was stored and whether it is a built-in clip.
                c.pathToVideo = was->pathToVideo;
                c.isResources = was->isResources;
            }
        }
        co_await NextFrame();
    }

    // Written last, so a routine that is stopped partway leaves the previous list in the cache
    // file.
    WriteCache(next);
}
