// The coin shower after a claim: waves of ten coins sprayed from the coin figure, each then
// flying to the counter, which counts up to the balance as they land.
#include "DebriefFixture.h"
#include "lobby/DebriefWidgets.h"

namespace lobby_test {
namespace {

class CoinsEffectTest : public DebriefFixture {
protected:
    void Claim() {
        OpenEverySkin();
        Load();
        Kill(2);
        ShowWin();
        effect = ui->coinsEffect.get();
        ASSERT_TRUE(effect);
        ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::ClaimButton));
        ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    }
    CoinsEffect* effect = nullptr;
};

TEST_F(CoinsEffectTest, EveryCoinSpraysInItsWaveThenReachesTheCounter) {
    OpenEverySkin();
    Load();
    Kill(2);
    ShowWin();
    effect = ui->coinsEffect.get();
    ASSERT_EQ(effect->_coins.size(), 30u);
    struct Spray {
        double at;
        float distance;
    };
    std::vector<Spray> sprays;
    std::vector<float> misses;  // from the counter, in screen pixels, as each coin lands
    const double start = Time::time();
    // Measured on the screen (the interface's scale is 1 on the designed 1080 x 1920 screen):
    // the coin's anchors have moved to the counter's corner by the time others hear of it.
    RectTransform* area = RectTransform::Of(effect->gameObject());
    Subscription spawned = effect->CoinSpawnedCallback.Subscribe([&](RectTransform* coin) {
        sprays.push_back({Time::time() - start,
                          VecMath::Distance(coin->ScreenRect().center(), area->ScreenRect().center())});
    });
    auto* counter = effect->_endPos->GetComponent<CoinCounter>();
    ASSERT_TRUE(counter);
    Subscription landed = effect->CoinCollectedCallback.Subscribe([&](RectTransform* coin) {
        misses.push_back(
            VecMath::Distance(coin->ScreenRect().center(), effect->_endPos->ScreenRect().center()));
    });
    LogCapture logs;
    ASSERT_TRUE(Tap(*room->WinLevel, DebriefScreens::ClaimButton));
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    const int balance = game->coins;
    EXPECT_EQ(effect->_coinsCollected, 0);
    Run(3.0);

    ASSERT_EQ(sprays.size(), 30u);
    for (size_t i = 0; i < sprays.size(); ++i) {
        const float wave = static_cast<float>(i / 10);
        SCOPED_TRACE("coin " + std::to_string(i));
        // 20 further with each wave, plus 50 to 399; a wave's moves take 0.6 s up to 0.05 s less
        // than the last wave's longest, and start 0.15 s after it.
        EXPECT_GE(sprays[i].distance, 70.f + 10.f * wave - 0.5f);
        EXPECT_LE(sprays[i].distance, 419.f + 10.f * wave + 0.5f);
    }
    EXPECT_EQ(effect->_coinsCollected, 30);
    EXPECT_EQ(logs.Count("MoveCoinsToCoinDisplay"), 30);
    ASSERT_EQ(misses.size(), 30u);
    for (float miss : misses) EXPECT_LT(miss, 2.f) << "each coin lands on the counter";
    for (const Ref<RectTransform>& coin : effect->_coins) {
        EXPECT_FALSE(coin->gameObject().activeSelf()) << "put away";
        EXPECT_EQ(coin->anchorMin(), Vector2(0.5f)) << "anchored in the middle again";
    }
    EXPECT_EQ(counter->shown(), balance) << "the counter has counted up to the balance";
}

TEST_F(CoinsEffectTest, CounterCountsUpAsTheCoinsLand) {
    const int before = game->coins;
    Claim();
    auto* counter = effect->_endPos->GetComponent<CoinCounter>();
    EXPECT_EQ(counter->shown(), before) << "the counter waits for the coins";
    int last = counter->shown();
    bool rose = false, fell = false;
    for (int i = 0; i < 180; ++i) {
        Frame();
        rose = rose || counter->shown() > last;
        fell = fell || counter->shown() < last;
        if (counter->shown() > before && counter->shown() < game->coins) rose = true;
        last = counter->shown();
    }
    EXPECT_TRUE(rose);
    EXPECT_FALSE(fell);
    EXPECT_EQ(counter->shown(), game->coins);
}

TEST_F(CoinsEffectTest, PlayAgainStartsTheCountAfreshAndReusesTheCoins) {
    // The shower alone, as the ability draw's coin offer plays it: nothing ends the scene.
    Load();
    ShowWin();
    effect = ui->coinsEffect.get();
    effect->Play();
    Run(1.9);  // the first wave has landed, the others are on their way
    EXPECT_GE(effect->_coinsCollected, 10);
    EXPECT_LT(effect->_coinsCollected, 30);
    effect->Play();
    EXPECT_EQ(effect->_coinsCollected, 0);
    Run(3.0);
    EXPECT_EQ(effect->_coinsCollected, 30) << "each coin once more, none lost to the first shower";
    effect->SpawnCoins();
    Run(3.0);
    EXPECT_EQ(effect->_coinsCollected, 60) << "SpawnCoins keeps counting";
}

}  // namespace
}  // namespace lobby_test
