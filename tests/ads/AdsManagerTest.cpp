// The ads facade: placements decide banner and interstitials, ads are prepared only
// once the source's service is ready, and a missing source is reported and harmless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdPlacement.h"
#include "ads/AdsManager.h"
#include "ads/TestAdsSource.h"
#include "platform/core/Core.h"

namespace {

using Calls = std::vector<std::string>;

// Puts the facade and a recording source on one object and compares the calls that reach the
// source with those each step should cause. Placement names enter through CheckPlacement or an
// AdPlacement component, and the facade's two lists turn them into banner and interstitial calls.
// Preparation takes another path, started by the source's OnInitialized signal. Tests that loop
// over placements clear the call list before each action, so that earlier calls do not count.
class AdsManagerTest : public ::testing::Test {
protected:
    // Builds the facade and its source on one object, as the boot scene does.
    AdsManager* MakeFacade(std::vector<std::string> banner, std::vector<std::string> interstitial,
                           BannerLocation where = BannerLocation::Bottom) {
        // Open until the lists and the location are set. The facade starts when the scope closes,
        // and by then the source, added after it, is there to be found.
        BuildScope scope;
        GameObject* go = GameObject::Create("Ads");
        ads = go->AddComponent<AdsManager>();
        source = go->AddComponent<TestAdsSource>();
        ads->bannerPlacements = std::move(banner);
        ads->interstitialAdPlacements = std::move(interstitial);
        ads->location = where;
        return ads;
    }

    Engine engine;
    // This and source point at the pair made last; another MakeFacade moves both on while the
    // older objects live on.
    AdsManager* ads = nullptr;
    TestAdsSource* source = nullptr;
};

struct PlacementCase {
    const char* name;
    std::vector<std::string> banner;
    std::vector<std::string> interstitial;
    std::string placement;
    Calls expected;
};

// The two lists are asked separately. A name in the banner list shows the banner and any other
// name hides it; then a name in the interstitial list plays its ad as well. Names must match in
// full and in case, so banner and GUIRestart2 match nothing.
TEST_F(AdsManagerTest, PlacementShowsOrHidesBannerAndPlaysListedInterstitial) {
    const PlacementCase cases[] = {
        {"banner list only", {"Banner"}, {"GUIRestart"}, "Banner", {"ShowBanner(Banner)"}},
        {"interstitial list only",
         {"Banner"},
         {"GUIRestart"},
         "GUIRestart",
         {"HideBanner", "ShowInterstitialAd(GUIRestart)"}},
        {"both lists",
         {"Banner", "GUIRestart"},
         {"GUIRestart"},
         "GUIRestart",
         {"ShowBanner(GUIRestart)", "ShowInterstitialAd(GUIRestart)"}},
        {"neither list", {"Banner"}, {"GUIRestart"}, "LevelFailedExitLobby", {"HideBanner"}},
        {"Banner missing from the banner list", {}, {"GUIRestart"}, "Banner", {"HideBanner"}},
        {"matching is case-sensitive", {"Banner"}, {"GUIRestart"}, "banner", {"HideBanner"}},
        {"no partial match", {"Banner"}, {"GUIRestart"}, "GUIRestart2", {"HideBanner"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFacade(c.banner, c.interstitial);
        source->calls.clear();
        ads->CheckPlacement(c.placement);
        EXPECT_EQ(source->calls, c.expected);
    }
}

TEST_F(AdsManagerTest, AdsArePreparedOnlyWhenTheServiceReportsInitialised) {
    MakeFacade({"Banner"}, {}, BannerLocation::Bottom);
    // Frames alone must not prepare anything; only the signal below may.
    engine.StepFrames(3);
    EXPECT_TRUE(source->calls.empty());

    source->OnInitialized.Raise();
    EXPECT_EQ(source->calls,
              (Calls{"PrepareBanner(Bottom)", "PrepareInterstitialAd", "PrepareRewardedVideo"}));
    EXPECT_FALSE(source->bannerShown) << "the banner is created hidden";
}

// The subscription follows the enabled state. After enabling again, one signal gives three calls,
// one for each kind of ad; a subscription taken twice would give six.
TEST_F(AdsManagerTest, DisabledFacadeIgnoresInitialisation) {
    MakeFacade({}, {});
    ads->SetEnabled(false);
    source->OnInitialized.Raise();
    EXPECT_TRUE(source->calls.empty());

    ads->SetEnabled(true);
    source->OnInitialized.Raise();
    EXPECT_EQ(source->calls.size(), 3u) << "re-enabled facade subscribes exactly once";
}

TEST_F(AdsManagerTest, NewestFacadeOverwritesInstanceAndOlderStays) {
    // Held in a Ref, which turns false once its object is destroyed, so it can still be asked
    // after the frame has run.
    Ref<AdsManager> first = MakeFacade({}, {});
    AdsManager* second = MakeFacade({}, {});
    EXPECT_EQ(AdsManager::Instance.get(), second);
    engine.StepFrames(1);
    EXPECT_TRUE(first) << "no duplicate check destroys the older facade";

    // Instance becomes null and does not fall back to the older facade, although that one is still
    // alive.
    Destroy(&second->gameObject());
    engine.StepFrames(1);
    EXPECT_EQ(AdsManager::Instance.get(), nullptr) << "a destroyed facade is not left behind as Instance";
}

// Every call here meets the missing source, and switching the object off and on starts the facade
// again, yet the message may be written only once.
TEST_F(AdsManagerTest, FacadeWithoutSourceLogsOnceAndDoesNothing) {
    LogCapture log;
    GameObject* go = GameObject::Create("AdsNoSource");
    AdsManager* lonely = go->AddComponent<AdsManager>();
    lonely->bannerPlacements = {"Banner"};
    lonely->interstitialAdPlacements = {"Banner"};

    EXPECT_EQ(lonely->Source(), nullptr);
    lonely->CheckPlacement("Banner");
    lonely->HideBanner();
    lonely->DestroyBanner();
    go->SetActive(false);
    go->SetActive(true);
    engine.StepFrames(2);

    EXPECT_EQ(log.Count("Please place an IAdsSource component on object AdsNoSource for correct operation of "
                        "AdsManager."),
              1);
}

TEST_F(AdsManagerTest, AdPlacementAppliesItsPlacementWhenEnabled) {
    MakeFacade({"Banner"}, {"GUIRestart"});
    struct Case {
        bool checkOnEnable;
        Calls onEnable;
    } cases[] = {{true, {"HideBanner", "ShowInterstitialAd(GUIRestart)"}}, {false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkOnEnable);
        source->calls.clear();
        GameObject* screen = nullptr;
        {
            // Enabling happens when this scope closes and reads both fields, so they must be set
            // inside it.
            BuildScope scope;
            screen = GameObject::Create("Screen");
            auto* p = screen->AddComponent<AdPlacement>();
            p->placement = "GUIRestart";
            p->checkOnEnable = c.checkOnEnable;
        }
        EXPECT_EQ(source->calls, c.onEnable);

        // Check applies the placement whatever checkOnEnable says; the flag governs only the
        // automatic call.
        source->calls.clear();
        screen->GetComponent<AdPlacement>()->Check();
        EXPECT_EQ(source->calls, (Calls{"HideBanner", "ShowInterstitialAd(GUIRestart)"}))
            << "Check from a button";
    }
}

TEST(RewardedVideoResultTest, NamesForLogs) {
    EXPECT_EQ(ToString(RewardedVideoResult::Failed), "Failed");
    EXPECT_EQ(ToString(RewardedVideoResult::Cancelled), "Cancelled");
    EXPECT_EQ(ToString(RewardedVideoResult::Completed), "Completed");
    // A value outside the enum is written with its number, so a log line still tells what arrived.
    EXPECT_EQ(ToString(static_cast<RewardedVideoResult>(7)), "RewardedVideoResult(7)");
    // The numbers are fixed here too, so reordering either enum fails this test.
    EXPECT_EQ(static_cast<int>(RewardedVideoResult::Completed), 2);
    EXPECT_EQ(static_cast<int>(BannerLocation::Bottom), 1);
}

}  // namespace
