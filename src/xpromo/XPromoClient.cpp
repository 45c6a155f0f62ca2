/*
 * Chooses which promoted game each ad view shows and where its video comes from. StartUp collects
 * the views, then TryPost either asks the service or goes straight to the cache, as the cache's
 * update time decides. Both ways end in SelectCreatives, which deals games out to the views and
 * leaves the source of the video to a Loader: a stream from the service's address, or
 * LoadFromCache. A cached video that cannot be loaded, or a view reporting a loading error, leads
 * through TryRestoreState to the built-in list and a second deal.
 */
#include "xpromo/XPromoClient.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>

#include "platform/device/Device.h"
#include "platform/storage/Settings.h"
#include "platform/video/VideoPlayer.h"
#include "platform/web/Web.h"
#include "xpromo/CacheManager.h"
#include "xpromo/XPromoADObject.h"

namespace {

constexpr size_t kLoggedBodyBytes = 2000;
constexpr const char* kFileUrl = "file:///";

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Whether `path` lies inside `folder` once both are made absolute and normal.
bool IsInside(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const auto p = std::filesystem::absolute(path, ec).lexically_normal();
    const auto f = std::filesystem::absolute(folder, ec).lexically_normal();
    if (ec) return false;
    auto [fEnd, pAt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    // A trailing separator of the folder leaves an empty last element.
    return (fEnd == f.end() || (std::next(fEnd) == f.end() && fEnd->empty())) && pAt != p.end();
}

}  // namespace

std::string XPromoClient::ToText(const Response& response) {
    Response shown = response;
    // A body of 2500 bytes is logged as its first 2000 followed by three dots; the caller's
    // response keeps its full body.
    if (shown.body.size() > kLoggedBodyBytes) shown.body = shown.body.substr(0, kLoggedBodyBytes) + "...";
    return ObjectToJSON(shown);
}

void XPromoClient::OnEnable() {
    // The views and the cache below this object wake after it: the flow runs once they have.
    StartRoutine(StartUp());
}

void XPromoClient::OnDisable() {
    // The handlers capture this object directly, so they are given up while it is off; StartUp
    // subscribes again on the next enable.
    subscriptions_.clear();
}

void XPromoClient::EnableXpromoObjects() {
    gameObject().SetActive(true);
}

void XPromoClient::DisableXpromoObjects() {
    gameObject().SetActive(false);
}

// Finds the cache once and keeps it in cacheManager. A child cache, even an inactive one, is taken
// only if it is alive and is also the current CacheManager::self; otherwise self is used. The
// result can be null, so callers test it.
CacheManager* XPromoClient::Cache() {
    if (!cacheManager) {
        auto* own = GetComponentInChildren<CacheManager>(true);
        cacheManager =
            own && own->alive() && CacheManager::self.get() == own ? own : CacheManager::self.get();
    }
    return cacheManager.get();
}

Routine XPromoClient::StartUp() {
    co_await NextFrame();
    // Inactive children too: a view switched off because an earlier answer had fewer games
    // than views gets its chance again when the next one has more.
    XPromoObjects.clear();
    // Both lists are rebuilt on each enable; without clearing them, a second enable would list
    // every view twice and deal it two games.
    subscriptions_.clear();
    for (XPromoADObject* view : GetComponentsInChildren<XPromoADObject>(true)) {
        XPromoObjects.emplace_back(view);
        subscriptions_.push_back(view->OnNoInternet.Subscribe([this] { ShowNoInternet(); }));
        subscriptions_.push_back(view->OnErrorLoading.Subscribe([this] { TryRestoreState(); }));
    }
    CacheManager* cache = Cache();
    if (!cache) {
        Debug::LogError("XPromoManager: no cache manager; nothing is shown");
        co_return;
    }
    // Has to come before TryPost, which asks this cache whether an update is due and may launch
    // from its project list at once.
    cache->FindCacheFile();

    HardwareBody body;
    // The number of answers dealt out so far, 0 on a first run; GetForProject raises it.
    body.startRevision = PlayerPrefs::GetInt(RevisionKey, 0);
    body.projectId = Device::BundleIdentifier();
    body.hardwareType = "Android";
    // A new id for each request; it is not stored here.
    body.hardwareId = NewGuid();
    TryPost(
        serviceAddress + RequestPath, ObjectToJSON(body),
        [self = Ref<XPromoClient>(this)](const Response& r, bool debugging) {
            // The answer may come after this object is gone, hence the Ref in place of a bare
            // pointer.
            if (self) self->GetForProject(r, debugging);
        },
        true);
}

// The callback runs only when the service is asked. When the cache's answer is still fresh it is
// dropped, and the views are filled from the cache before this returns. Without a cache nothing is
// posted either.
void XPromoClient::TryPost(const std::string& request, const std::string& body, ResponseHandler callback,
                           bool debugging) {
    CacheManager* cache = Cache();
    if (cache && cache->TimeToUpdate()) {
        Debug::Log("Load From Server");
        StartRoutine(RequestRoutine(request, body, std::move(callback), debugging));
        return;
    }
    Debug::Log("Load From Cache");
    LaunchXpromoFromCache();
}

Routine XPromoClient::RequestRoutine(std::string url, std::string body, ResponseHandler callback,
                                     bool debugging) {
    if (debugging) Debug::Log("<color=yellow>POST</color> request: " + url + ", body: " + body);
    // Shared with the reply handler, so the reply still has a place to be written if this routine
    // ends before it comes.
    auto answer = std::make_shared<std::optional<WebResponse>>();
    if (serviceAddress.empty()) {
        // Unconfigured: as if the service could not be reached.
        *answer = WebResponse{0, true, "", "no cross-promotion service address is set"};
    } else {
        // The slash is added here, so the posted address ends in "/api/advice/GetForHardware/"
        // while the log shows it without the slash.
        WebClient::Current().PostJson(url + "/", body, [answer](WebResponse r) { *answer = std::move(r); });
    }
    WaitUntil arrived([answer] { return answer->has_value(); });
    co_await arrived;
    const WebResponse& r = **answer;
    if (r.isNetworkError) Debug::LogWarning("XPromoManager: " + r.error);
    if (debugging)
        Debug::Log("<color=yellow>POST</color> request ended, url: " + url +
                   ", status: " + std::to_string(r.responseCode) + ", response: " + r.body);
    Response response{r.responseCode, r.isNetworkError, r.body};
    // Network errors are passed on too; the callback decides what to do about them.
    callback(response, debugging);
}

// A network error, or an answer in which no project survives SearchProject, falls back to the
// cache. Otherwise the videos are streamed from their uri at once, and the whole answer goes to
// the cache for later runs.
void XPromoClient::GetForProject(const Response& response, bool debugging) {
    if (debugging)
        Debug::Log("Network LoadProjectsCallback " + response.body + " " +
                   TrueFalse(response.isNetworkError));
    if (response.isNetworkError) {
        LaunchXpromoFromCache();
        Debug::LogError("Response error while fetching <color=red>Video data</color> data: " +
                        ToText(response));
        return;
    }
    std::string error;
    ProjectsList list;
    if (ParseProjectsList(response.body, list, error)) {
        // SearchProject works on a copy, so list still holds the withdrawn entries when it is
        // handed to the cache below.
        std::vector<Project> projects = SearchProject(list.projects);
        if (projects.empty()) {
            LaunchXpromoFromCache();
            Debug::Log("No video");
            return;
        }
        const Loader stream = [](XPromoADObject& view, const Project& p, const Creative& c, std::string&) {
            view.LoadVideo(p, c, c.uri);
            return true;
        };
        if (SelectCreatives(projects, stream, error)) {
            // Raised only once the answer has been dealt to the views: a missing value becomes 1,
            // then 2, and so on. The next request sends it as startRevision.
            PlayerPrefs::SetInt(RevisionKey,
                                PlayerPrefs::HasKey(RevisionKey) ? PlayerPrefs::GetInt(RevisionKey) + 1 : 1);
            if (CacheManager* cache = Cache()) {
                cache->SaveAndCacheProjects(std::move(list));
                return;
            }
            error = "no cache manager to keep the answer";
        }
    }
    Debug::LogError(std::string("Exception while parsing ") + VideoDataError + " data: " + ToText(response) +
                    "; error: " + error);
}

bool XPromoClient::LoadFromCache(XPromoADObject& view, const Project& project, const Creative& creative,
                                 std::string& error) {
    // Built-in entries name a clip under BuiltInVideoFolder; the others must hold a file address.
    if (creative.isResources) {
        auto clip = VideoClip::Load(CacheManager::BuiltInVideoFolder + creative.pathToVideo, error);
        if (!clip) return false;
        view.LoadVideo(project, creative, std::move(clip));
        return true;
    }
    // The cache only ever points at its own downloads; anything else in the file is not played.
    const std::string& url = creative.pathToVideo;
    CacheManager* cache = Cache();
    if (url.rfind(kFileUrl, 0) != 0 || !cache || !IsInside(url.substr(7), cache->Folder())) {
        error =
            "the cached video \"" + url + "\" of " + creative.creativeId + " is not in the app data folder";
        return false;
    }
    view.LoadVideo(project, creative, url);
    return true;
}

void XPromoClient::LaunchXpromoFromCache() {
    CacheManager* cache = Cache();
    if (!cache) return;
    std::vector<Project> projects = SearchProject(cache->currentCacheProjectList.projects);
    // With nothing to show, the views are left as they are.
    if (projects.empty()) return;
    std::string error;
    const Loader fromCache = [this](XPromoADObject& view, const Project& p, const Creative& c,
                                    std::string& why) { return LoadFromCache(view, p, c, why); };
    if (SelectCreatives(projects, fromCache, error)) return;
    Debug::LogError(std::string("Exception while parsing ") + VideoDataError + " data; error: " + error);
    // This calls back into LaunchXpromoFromCache with the built-in list. The isBuiltinCache test
    // in TryRestoreState is what ends the cycle when a built-in video fails as well.
    TryRestoreState();
}

bool XPromoClient::SelectCreatives(const std::vector<Project>& projectList, const Loader& loader,
                                   std::string& error) {
    // A working copy from which each dealt project is removed, so no entry goes to two views. With
    // three views and two projects, the third view finds nothing and is switched off.
    std::vector<Project> remaining = projectList;
    for (const Ref<XPromoADObject>& ref : XPromoObjects) {
        XPromoADObject* view = ref.get();
        if (!view) continue;
        const CacheManager::Selection pick = CacheManager::RotationSelection(remaining);
        if (!pick.found()) {
            view->gameObject().SetActive(false);
            continue;
        }
        // Copied out, because the erase below would leave a reference into remaining pointing at
        // another project or past the end.
        const Project project = remaining[static_cast<size_t>(pick.project)];
        const Creative creative = project.creatives[static_cast<size_t>(pick.creative)];
        remaining.erase(remaining.begin() + pick.project);
        view->adsData.projectName = project.projectName;
        // Undoes a switch-off from an earlier, shorter list before the video is loaded.
        view->gameObject().SetActive(true);
        // The first failure stops the deal; later views are not touched.
        if (!loader(*view, project, creative, error)) return false;
    }
    return true;
}

void XPromoClient::TryRestoreState() {
    CacheManager* cache = Cache();
    // Once the built-in list is in use there is nothing further to fall back to, so later errors
    // from the views change nothing.
    if (!cache || cache->isBuiltinCache) return;
    cache->UpdateFromBuiltInCache();
    LaunchXpromoFromCache();
}

void XPromoClient::ShowNoInternet() {
    Device::ShowAlert("No Internet Connection",
                      "The link could not be opened because internet connection is unavailable.", "OK");
}
