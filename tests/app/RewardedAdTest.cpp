// A rewarded offer taken end to end: the game controller asks for the video, the ads
// facade's source shows the desktop network's house ad, the game waits paused under it,
// and the action runs once when the reward is granted; a network that fails pays nothing.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AppLovinMaxBehaviour.h"
#include "core/PauseGame.h"
#include "platform/audio/AudioSystem.h"
#include "platform/sdk/DesktopAdNetwork.h"
#include "support/GameFixture.h"

namespace {

class RewardedAdTest : public GameFixture {
protected:
    void Boot(AdsOverride mode) {
        RegisterEmptyScenes();
        DesktopAdNetwork& network = engine->GetSystem<DesktopAdNetwork>();
        network.SetOverride(mode);
        IAdMediationClient::Instance = &network;
        GameData* game = MakeGameData();
        BuildScope scope;
        GameObject::Create("PauseGame")->AddComponent<PauseGame>();
        GameObject* ads = GameObject::Create("AdsManager");
        ads->AddComponent<AdsManager>()->bannerPlacements = {"Banner"};
        source = ads->AddComponent<AppLovinMaxBehaviour>();
        game->appLovinMaxBehaviour = source;
        DontDestroyOnLoad(ads);  // as the boot scene keeps it, across the scene GameData loads
    }
    AppLovinMaxBehaviour* source = nullptr;
};

TEST_F(RewardedAdTest, AWatchedHouseVideoPaysItsActionOnceAndTheGameGoesOn) {
    Boot(AdsOverride::Fill);
    Run(3.0);  // the service starts and the first video loads
    int paid = 0;
    GameData::ins->OpenRewardedAd([&] { ++paid; }, "DebriefClaimReward");
    Frame();
    EXPECT_EQ(Time::timeScale(), 0.f) << "the game stops under the video";
    EXPECT_TRUE(engine->GetSystem<DesktopAdNetwork>().fullscreenShowing());
    Run(15.0);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(engine->GetSystem<DesktopAdNetwork>().fullscreenShowing());
    EXPECT_TRUE(source->bannerShown) << "the banner comes back after the video";

    Run(3.0);  // the next video has loaded meanwhile
    GameData::ins->OpenRewardedAd([&] { ++paid; }, "DebriefClaimReward");
    Run(15.0);
    EXPECT_EQ(paid, 2);
}

TEST_F(RewardedAdTest, ANetworkWithNothingToShowPaysNothingAndNeverStopsTheGame) {
    Boot(AdsOverride::Fail);
    Run(3.0);
    int paid = 0;
    GameData::ins->OpenRewardedAd([&] { ++paid; }, "DebriefClaimReward");
    Run(15.0);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
