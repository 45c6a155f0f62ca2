// A headless screen with cross-promotion views: an in-memory save, the run's cache
// manager over a temporary data folder with a clock the test moves, a local HTTPS service
// the web client is told to trust, and recordings of what AppsFlyer, the URL opener and
// the alert were given.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/device/Device.h"
#include "platform/json/Json.h"
#include "platform/sdk/AppsFlyerClient.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UI.h"
#include "platform/video/VideoPlayer.h"
#include "platform/web/Web.h"
#include "support/TestSupport.h"
#include "support/TlsCollector.h"
#include "support/TlsServer.h"
#include "xpromo/CacheManager.h"
#include "xpromo/XPromoADObject.h"
#include "xpromo/XPromoClient.h"
#include "xpromo/XPromoData.h"
#include "xpromo/XPromoScreens.h"

// Keeps the cross-promotion calls in order; hands back a store link on a click at once.
class RecordingAppsFlyer final : public IAppsFlyer {
public:
    struct Call {
        std::string kind;
        std::string appId;
        std::string campaign;
        EventParams parameters;
    };
    std::vector<Call> calls;

    void SetIsDebug(bool) override {}
    void InitSdk(const std::string&, const std::string&, IAppsFlyerConversionData*) override {}
    void SetCustomerUserId(const std::string&) override {}
    void StartSdk() override {}
    void SendEvent(const std::string&, const EventParams&) override {}
    void RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                      const EventParams& parameters) override {
        calls.push_back({"impression", appId, campaign, parameters});
    }
    void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                               const EventParams& parameters, IAppsFlyerUserInvite* receiver) override {
        calls.push_back({"click", appId, campaign, parameters});
        if (receiver) receiver->onOpenStoreLinkGenerated("https://store.test/details?id=" + appId);
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
};

class XPromoScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
        Screen::Reset();
        CurrentServices().Register<IAppsFlyer>(&appsFlyer);
        Device::Overrides o;
        o.uniqueIdentifier = "0123456789abcdef0123456789abcdef";
        o.urlOpener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        o.alertShower = [this](const std::string& title, const std::string& message,
                               const std::string& button) {
            alerts.push_back(title + "|" + message + "|" + button);
        };
        Device::SetOverrides(o);
        std::string why;
        ASSERT_TRUE(MakeTestCertificate(certDir.path().string(), certFile, keyFile, why)) << why;
        ASSERT_TRUE(server.Start(certFile, keyFile, why)) << why;
        WebClient::Current().SetCaFile(certFile);
        WebClient::Current().SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        now = ToDateTime(ToLong(UtcNow()));
        GameObject* cacheObj = GameObject::Create("XPromoCache");
        cache = cacheObj->AddComponent<CacheManager>();
        cache->dataFolder = data.path().string();
        cache->utcNow = [this] { return now; };
    }
    void TearDown() override {
        // What the game said, for a failure that is not plain from the assertions.
        if (HasFailure())
            for (const LogLine& line : log.lines()) std::fprintf(stderr, "  log: %s\n", line.text.c_str());
        engine.reset();
        server.Stop();
        Device::ClearOverrides();
        Settings::SetCurrent(nullptr);
    }

    // A canvas with a manager and `count` upright views (built as the lobby builds them),
    // asking the local service.
    XPromoScreens::Built Build(int count) {
        GameObject* canvasObj = GameObject::Create("Canvas");
        canvasObj->AddComponent<Canvas>();
        RectTransform::Of(*canvasObj);
        XPromoScreens::Built built =
            XPromoScreens::Build(canvasObj->transform(), XPromoScreens::Layout::Cards, count);
        built.manager->serviceAddress = server.address();
        manager = built.manager;
        views = built.views;
        return built;
    }

    // Frames with a little real time between them (the transfer thread and the decoding
    // workers run on real time) until `done`; false after `seconds` of real time.
    template <typename Pred>
    bool PumpUntil(Pred done, double seconds = 15.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            engine->Tick(1.f / 60.f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick(1.f / 60.f);
    }
    // Every view that is shown plays.
    bool ShownViewsPlay() {
        int shown = 0;
        for (XPromoADObject* v : views) {
            if (!v->gameObject().activeSelf()) continue;
            ++shown;
            if (!v->videoPlayer->isPlaying() || !v->surface()) return false;
        }
        return shown > 0;
    }
    std::vector<std::string> ShownNames() {
        std::vector<std::string> names;
        for (XPromoADObject* v : views)
            if (v->gameObject().activeSelf()) names.push_back(v->adsData.projectName);
        return names;
    }

    // The answer the service gives from now on.
    void Answer(const std::string& body, int status = 200) {
        server.SetHandler([this, body, status](const TlsServer::Request& r) {
            if (r.method == "POST") return TlsServer::Answer{status, body, {}};
            // Every video is the same small clip.
            return TlsServer::Answer{200, ClipBytes(), {}};
        });
    }
    static std::string ClipBytes() {
        std::ifstream in(Resources::Path("XPromoCacheVideos/RoadDash.mp4"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string VideoUri(const std::string& name) const {
        return server.address() + "/videos/" + name + ".mp4";
    }

    void WriteCacheFile(const ProjectsList& list) {
        std::ofstream(cache->CacheFilePath(), std::ios::binary) << ObjectToJSON(list);
    }
    ProjectsList ReadCacheFile() {
        std::ifstream in(cache->CacheFilePath(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ProjectsList list;
        std::string error;
        EXPECT_TRUE(ParseProjectsList(text, list, error)) << error;
        return list;
    }
    std::vector<TlsServer::Request> Posts() const {
        std::vector<TlsServer::Request> posts;
        for (const TlsServer::Request& r : server.requests())
            if (r.method == "POST") posts.push_back(r);
        return posts;
    }
    std::vector<std::string> Gets() const {
        std::vector<std::string> paths;
        for (const TlsServer::Request& r : server.requests())
            if (r.method == "GET") paths.push_back(r.path);
        return paths;
    }
    // The start-up flow runs again, as the restart helper makes it.
    void Refresh() {
        manager->DisableXpromoObjects();
        manager->EnableXpromoObjects();
    }

    TempDir data;
    TempDir certDir;
    std::string certFile, keyFile;
    TlsServer server;
    Settings settings;
    RecordingAppsFlyer appsFlyer;
    std::vector<std::string> opened;
    std::vector<std::string> alerts;
    UtcDateTime now;
    std::unique_ptr<Engine> engine;
    CacheManager* cache = nullptr;
    XPromoClient* manager = nullptr;
    std::vector<XPromoADObject*> views;
    LogCapture log;
};

inline Creative MakeCreative(const std::string& id, const std::string& uri, int priority = 0, int ipm = 0) {
    Creative c;
    c.creativeId = id;
    c.uri = uri;
    c.priority = priority;
    c.ipm = ipm;
    return c;
}

inline Project MakeProject(const std::string& id, const std::string& name, std::vector<Creative> creatives) {
    Project p;
    p.projectId = id;
    p.projectName = name;
    p.appId = id;
    p.creatives = std::move(creatives);
    return p;
}
