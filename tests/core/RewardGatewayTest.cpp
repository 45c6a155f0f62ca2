// The game controller's rewarded-video gateway: one pending action, run only on a
// completed video, replaced by a newer request, dropped on failure or cancellation.
#include <gtest/gtest.h>

#include "../ads/TestAdsSource.h"
#include "ads/AdsManager.h"
#include "support/GameFixture.h"

namespace {

// The test source stands in for an ad network: a request waits until the test calls Answer, so
// each test decides when and how a video ends.
class RewardGatewayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        gd = MakeGameData();
        BuildScope scope;
        auto* go = GameObject::Create("AdsManager");
        source = go->AddComponent<TestAdsSource>();
        go->AddComponent<AdsManager>();
    }
    GameData* gd = nullptr;
    TestAdsSource* source = nullptr;
};

TEST_F(RewardGatewayTest, CompletedVideoPaysOnceFailedAndCancelledPayNothing) {
    struct Case {
        RewardedVideoResult result;
        int paid;
    };
    // Only Completed runs the action. Failed and Cancelled drop it, and the stray Completed sent
    // afterwards finds nothing to run, so paid stays at 1 or 0.
    const Case cases[] = {{RewardedVideoResult::Completed, 1},
                          {RewardedVideoResult::Failed, 0},
                          {RewardedVideoResult::Cancelled, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.result));
        int paid = 0;
        LogCapture logs;
        gd->OpenRewardedAd([&] { ++paid; }, "DebriefClaimReward");
        EXPECT_TRUE(logs.Contains("ShowRewardedVideo placement: DebriefClaimReward"));
        ASSERT_TRUE(source->Answer(c.result));
        EXPECT_EQ(paid, c.paid);
        EXPECT_TRUE(logs.Contains(std::string("ResultReward ") + ToString(c.result)));
        EXPECT_FALSE(gd->actionResultReward) << "no pending action after any result";
        // A stray late result runs nothing.
        gd->ResultReward(RewardedVideoResult::Completed);
        EXPECT_EQ(paid, c.paid);
    }
}

TEST_F(RewardGatewayTest, ANewerRequestReplacesThePendingAction) {
    // Two counters show which action ran: the single answer has to reach the second request and
    // leave the first unpaid.
    int first = 0, second = 0;
    gd->OpenRewardedAd([&] { ++first; }, "UpDamage");
    gd->OpenRewardedAd([&] { ++second; }, "UpHealth");
    source->Answer(RewardedVideoResult::Completed);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardGatewayTest, AnswerInsideTheRequestStillPays) {
    // The result arrives while OpenRewardedAd is still running. The action therefore has to be
    // stored before the video is requested, or the answer would find nothing to pay.
    source->answerAtOnce = RewardedVideoResult::Completed;
    int paid = 0;
    gd->OpenRewardedAd([&] { ++paid; }, "coinOffer");
    EXPECT_EQ(paid, 1);
    source->rewardedLoaded = false;
    gd->OpenRewardedAd([&] { ++paid; }, "coinOffer");
    EXPECT_EQ(paid, 1) << "nothing loaded: Failed at once";
}

TEST_F(RewardGatewayTest, ARewardThatAsksForAnotherVideoKeepsTheNewRequest) {
    int second = 0;
    // The first reward opens another video from inside its own action. The gateway has to clear
    // the pending action before running it; clearing it afterwards would wipe out the request just
    // made, and second would stay 0.
    gd->OpenRewardedAd([&] { gd->OpenRewardedAd([&] { ++second; }, "FailRevive"); }, "DebriefClaimReward");
    source->Answer(RewardedVideoResult::Completed);
    ASSERT_TRUE(source->HasPending());
    source->Answer(RewardedVideoResult::Completed);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardGatewayTest, InterstitialPlacementGoesThroughTheFacade) {
    LogCapture logs;
    gd->OpenInterstitialAd("GUIRestart");
    EXPECT_TRUE(logs.Contains("InterstitialAd placement: GUIRestart"));
}

}  // namespace
