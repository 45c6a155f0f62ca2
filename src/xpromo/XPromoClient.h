// The client of the cross-promotion service (the game's XPromoManager): each time its
// object is enabled it asks the service which games and videos to promote, or, while the
// last answer is fresh, takes them from the cache; it hands one game and one video to each
// ad view among its children, gives the answer to the cache to download for later runs,
// and falls back to the built-in videos when a video fails. It also shows the alert when a
// store link cannot be opened for lack of a connection.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "contracts/XPromoManager.h"
#include "xpromo/XPromoData.h"

class CacheManager;
class XPromoADObject;

class XPromoClient : public XPromoManager {
public:
    static constexpr const char* RequestPath = "/api/advice/GetForHardware";
    static constexpr const char* RevisionKey = "Revision";
    static constexpr const char* VideoDataError = "<color=red>Video Data</color>";

    // Scene data: the service's base address (scheme and host); none behaves as a network error.
    std::string serviceAddress;
    // Taken from the object's children when not set.
    Ref<CacheManager> cacheManager;

    // The views found when enabled, in hierarchy order.
    std::vector<Ref<XPromoADObject>> XPromoObjects;

    using ResponseHandler = std::function<void(const Response&, bool)>;
    using Loader = std::function<bool(XPromoADObject&, const Project&, const Creative&, std::string&)>;

    void OnEnable() override;
    void OnDisable() override;

    void EnableXpromoObjects() override;
    void DisableXpromoObjects() override;

    void TryPost(const std::string& request, const std::string& body, ResponseHandler callback,
                 bool debugging);
    void TryRestoreState();
    static std::vector<Project> SearchProject(std::vector<Project> projects) {
        return ::SearchProject(std::move(projects));
    }
    void ShowNoInternet();

    void GetForProject(const Response& response, bool debugging);
    void LaunchXpromoFromCache();
    // False with `error` when a loader fails; the views handled before it keep their videos.
    bool SelectCreatives(const std::vector<Project>& projectList, const Loader& loader, std::string& error);

    // The response record as the log shows it (a long body is cut).
    static std::string ToText(const Response& response);

private:
    Routine StartUp();
    Routine RequestRoutine(std::string url, std::string body, ResponseHandler callback, bool debugging);
    CacheManager* Cache();
    bool LoadFromCache(XPromoADObject& view, const Project& project, const Creative& creative,
                       std::string& error);

    std::vector<Subscription> subscriptions_;
};
