// A rewarded request ends in exactly one reaction, whether the source answers inside
// the request or frames later, and a launcher gone before the answer is left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/RewardedVideoLauncher.h"
#include "ads/TestAdsSource.h"
#include "platform/core/Core.h"

namespace {

// Drives launchers against a recording ad source and compares the words their events leave behind.
// The manager and the source sit on one object, and every launcher made here appends to the same
// list of reactions, so the list shows both which event ran and how often. A test picks the timing
// through the source: a result set in advance arrives inside Launch, otherwise the callback waits
// until the test calls Answer.
class RewardedVideoLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildScope scope;
        GameObject* go = GameObject::Create("Ads");
        go->AddComponent<AdsManager>();
        source = go->AddComponent<TestAdsSource>();
    }

    // The listeners capture the fixture, so launchers made in one test share one list, in the
    // order their events fire.
    RewardedVideoLauncher* MakeLauncher(const std::string& placement) {
        auto* l = GameObject::Create("Button")->AddComponent<RewardedVideoLauncher>();
        l->placement = placement;
        l->onSuccess.AddListener([this] { reactions.push_back("success"); });
        l->onFailure.AddListener([this] { reactions.push_back("failure"); });
        l->onCancellation.AddListener([this] { reactions.push_back("cancellation"); });
        return l;
    }

    // Built with the fixture, before SetUp runs, so it already exists when the first object is
    // created.
    Engine engine;
    // Not owned: it points into the Ads object and must not be used once a test has destroyed that
    // object.
    TestAdsSource* source = nullptr;
    std::vector<std::string> reactions;
};

struct ResultCase {
    RewardedVideoResult result;
    const char* reaction;
};
constexpr ResultCase kResults[] = {
    {RewardedVideoResult::Completed, "success"},
    {RewardedVideoResult::Failed, "failure"},
    {RewardedVideoResult::Cancelled, "cancellation"},
};

TEST_F(RewardedVideoLauncherTest, AnswerInsideTheRequestRunsExactlyOneReaction) {
    RewardedVideoLauncher* launcher = MakeLauncher("FailRevive");
    // One launcher serves all three results, which also shows that a finished request does not
    // block the next one.
    for (const auto& c : kResults) {
        SCOPED_TRACE(c.reaction);
        reactions.clear();
        source->answerAtOnce = c.result;
        launcher->Launch();
        EXPECT_EQ(reactions, std::vector<std::string>{c.reaction});
        // Gives a delayed second reaction time to appear; the count must still be 1 afterwards.
        engine.StepFrames(5);
        EXPECT_EQ(reactions.size(), 1u);
    }
    EXPECT_EQ(source->calls.back(), "ShowRewardedVideo(FailRevive)");
}

TEST_F(RewardedVideoLauncherTest, AnswerFramesLaterRunsExactlyOneReaction) {
    RewardedVideoLauncher* launcher = MakeLauncher("DebriefClaimReward");
    for (const auto& c : kResults) {
        SCOPED_TRACE(c.reaction);
        reactions.clear();
        // With answerAtOnce left empty, the source stores the callback and returns, so no reaction
        // can have run yet.
        launcher->Launch();
        EXPECT_TRUE(reactions.empty()) << "nothing runs while the video is up";
        engine.RunFor(0.5);
        ASSERT_TRUE(source->Answer(c.result));
        EXPECT_EQ(reactions, std::vector<std::string>{c.reaction});
        // Answer empties the stored callback before calling it, so a second call finds nothing and
        // returns false.
        EXPECT_FALSE(source->Answer(c.result)) << "the request was answered once";
    }
}

TEST_F(RewardedVideoLauncherTest, NothingLoadedFailsBeforeLaunchReturns) {
    // The source now calls back with Failed inside the request, which is why no frame is stepped
    // before the check.
    source->rewardedLoaded = false;
    MakeLauncher("UnlockRandomSkin")->Launch();
    EXPECT_EQ(reactions, std::vector<std::string>{"failure"});
}

TEST_F(RewardedVideoLauncherTest, NoFacadeFailsAtOnceAndSaysSoOnce) {
    LogCapture log;
    Destroy(&source->gameObject());
    engine.StepFrames(1);
    ASSERT_EQ(AdsManager::Instance.get(), nullptr);
    // Two separate launchers each fail, yet the message is counted once, so the limit on logging
    // is not kept per launcher.
    MakeLauncher("coinOffer")->Launch();
    MakeLauncher("coinOffer")->Launch();
    EXPECT_EQ(reactions, (std::vector<std::string>{"failure", "failure"}));
    EXPECT_EQ(log.Count("no IAdsFacade registered"), 1);
}

TEST_F(RewardedVideoLauncherTest, LauncherDestroyedBeforeTheAnswerIsLeftAlone) {
    RewardedVideoLauncher* launcher = MakeLauncher("TryMonsterLevel");
    launcher->Launch();
    Destroy(&launcher->gameObject());
    engine.StepFrames(1);
    // True only says that the source still held a callback and called it; the empty list below
    // shows that the destroyed launcher did not react.
    EXPECT_TRUE(source->Answer(RewardedVideoResult::Completed));
    EXPECT_TRUE(reactions.empty());
}

TEST_F(RewardedVideoLauncherTest, ResultOutsideTheEnumerationIsReportedAndRunsNothing) {
    LogCapture log;
    // The cast makes a value that belongs to none of the three reactions, and it reaches the
    // launcher by the synchronous path.
    source->answerAtOnce = static_cast<RewardedVideoResult>(3);
    MakeLauncher("UpSpeed")->Launch();
    EXPECT_TRUE(reactions.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Parameter name: result"));
}

}  // namespace
