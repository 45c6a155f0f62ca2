// The cross-promotion cache: the service's last answer in "CacheData.json" in the app data
// folder, the videos downloaded for it ("vid_" + creative id + ".mp4" beside it), the list
// built into the app as the fall-back, when the service may be asked again, the bringing
// of the cache in line with a new answer (spread over frames), and the rotation that picks
// the video each view shows next.
//
// One per run: the first cache manager is `self`; a later one removes itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "xpromo/XPromoData.h"

class CacheManager : public Component {
public:
    static inline Ref<CacheManager> self;

    static constexpr const char* BuiltInList = "XPromoCacheVideos/cachedProjects";
    static constexpr const char* BuiltInVideoFolder = "XPromoCacheVideos/";
    static constexpr const char* ShownSuffix = "_shown";
    // A fall-back or a synchronised answer waits this long before the service is asked again.
    static constexpr int RefreshDays = 3;

    // Scene data.
    std::string fileName = "CacheData.json";
    // The app data folder; empty takes the device's.
    std::string dataFolder;
    // The current UTC time; tests move it.
    std::function<UtcDateTime()> utcNow = UtcNow;

    ProjectsList currentCacheProjectList;
    bool isBuiltinCache = false;

    void Awake() override;
    void OnDestroy() override;

    // Loads the cache file, or the built-in list when there is none (or it cannot be read).
    void FindCacheFile();
    // The built-in list becomes the cache and the cache file, due in RefreshDays.
    void UpdateFromBuiltInCache();
    bool TimeToUpdate() const;

    struct Selection {
        int project = -1;
        int creative = -1;
        bool found() const { return project >= 0 && creative >= 0; }
    };
    // The pair to show next: first the creatives not shown in this round, highest priority
    // first, among equal priorities the lowest ipm (the later on a tie); when all have been
    // shown, a new round begins (their shown flags are cleared).
    static Selection RotationSelection(const std::vector<Project>& projectList);

    // Starts bringing the cache in line with `projectsList`; returns at once.
    void SaveAndCacheProjects(ProjectsList projectsList);
    // Tool buttons: due at once, or not for 10 years; both write the cache file.
    void UpdateButton();
    void UpdateButtonToFuture();

    static UtcDateTime ToDateTime(int64_t jdt) { return ::ToDateTime(jdt); }
    static int64_t ToLong(UtcDateTime dt) { return ::ToLong(dt); }

    // Where things are kept.
    std::string Folder() const;
    std::string CacheFilePath() const;
    std::string VideoPath(const std::string& creativeId) const;
    // An id that names a file inside the data folder: no path separator, no "..", no control
    // character, not empty.
    static bool IsSafeCreativeId(std::string_view creativeId);

    bool synchronising() const { return synchronising_; }

private:
    Routine Synchronise(ProjectsList next);
    void DeleteVideo(const Creative& creative);
    void DownloadVideo(Creative& creative);
    bool WriteCache(const ProjectsList& list);

    bool synchronising_ = false;
};

// Equality of creatives by id and of projects by id, for membership tests.
struct CreativeComparer {
    bool operator()(const Creative* a, const Creative* b) const;
};
struct ProjectComparer {
    bool operator()(const Project* a, const Project* b) const;
};
