// The coins offer as the skin shop carries it beside its coin counter: each completed
// video pays 500 coins, saved at once, and showers coins that fly to the counter; with a
// follow-up wired, it also brings back the random skin for coins.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../lobby/ShopScene.h"
#include "lobby/ScreenKit.h"
#include "offers/CoinsOfferRV.h"
#include "offers/OfferScreens.h"

namespace shop_test {
namespace {

// Runs the coins offer inside a built shop with the rewarded video answered by hand. Make builds
// the shop, hangs the offer beside the coin counter and opens the shop; a test then requests a
// video, answers it and steps time while the coins fly. The balance and its saved copy are checked
// straight after the answer, the shower and the counter only after time has run. Wiring a
// follow-up is optional, which lets the tests tell the offer's own effect from what the shop's
// refresh adds.
class CoinsOfferTest : public ShopFixture {
protected:
    // The shop with the offer beside its counter; `followUp` wires the shop's refresh to it.
    void Make(bool followUp) {
        Build(0);
        offer = OfferScreens::BuildCoinsOffer(view.offerSlot, canvas, view.coinCounter);
        if (followUp) {
            // The listener tests its Ref before each use, so it does not depend on the shop still
            // being there; the count goes up either way.
            Ref<Shop> ref(shop);
            offer->playAction.AddListener([this, ref] {
                ++followUps;
                if (ref) ref->UpdateShop();
            });
        }
        Frame();
        // A shop without an open button passes null here and fails the check, instead of being
        // dereferenced.
        ASSERT_TRUE(Tap(openButton ? &openButton->gameObject() : nullptr));
    }
    // Landed coins stay in the list and are only inactive, so the size of _coins does not tell
    // whether a shower is on.
    int ActiveCoins() const {
        int n = 0;
        for (const Ref<RectTransform>& c : offer->_coins) n += c && c->gameObject().activeSelf();
        return n;
    }

    CoinsOfferRV* offer = nullptr;
    int followUps = 0;
};

TEST_F(CoinsOfferTest, TwoCompletedVideosPayAThousandCoinsSavedAtOnceWithAShowerEach) {
    Make(false);
    const int32_t start = gd->coins;
    int arrived = 0;
    float worstMiss = 0.f;
    Subscription landed = offer->CoinCollectedCallback.Subscribe([&](RectTransform* coin) {
        ++arrived;
        const Vector3 at = coin->transform().position(), counter = view.coinCounter->transform().position();
        // Keeps the largest miss of all landings, measured in x and y only; a difference in depth
        // does not count.
        worstMiss =
            std::max(worstMiss, VecMath::Distance(Vector2(at.x, at.y), Vector2(counter.x, counter.y)));
    });
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE(video);
        ASSERT_TRUE(Tap(&offer->gameObject()));
        EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(coinOffer)");
        ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
        // Nothing has been stepped since the answer, so balance and save must both be right at
        // once: 500 more after the first video, 1000 after the second.
        EXPECT_EQ(gd->coins, start + 500 * video);
        EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), start + 500 * video) << "saved before the shower";
        Run(0.3);
        EXPECT_GT(ActiveCoins(), 0) << "the shower is on";
        Run(3.0);
        EXPECT_EQ(ActiveCoins(), 0) << "every coin has reached the counter and gone";
        // This count starts anew with each shower, so after the second video it is again one full
        // set, whereas arrived adds up both.
        EXPECT_EQ(offer->_coinsCollected, static_cast<int32_t>(offer->_coins.size()));
    }
    EXPECT_EQ(arrived, 2 * static_cast<int>(offer->_coins.size()));
    EXPECT_LT(worstMiss, 2.f) << "the coins land on the counter";
    EXPECT_EQ(catalogue->Count("CoinOfferLobbyRVRequest"), 2);
    EXPECT_EQ(catalogue->Count("CoinOfferLobbyRVComplete"), 2);
    EXPECT_EQ(view.shop->interfaceShop->transform()
                  .Find("Coins")
                  ->gameObject()
                  .GetComponent<kit::CoinCounter>()
                  ->shown(),
              start + 1000)
        << "the counter has counted up to the balance";
}

TEST_F(CoinsOfferTest, AVideoThatDoesNotCompletePaysNothing) {
    for (RewardedVideoResult result : {RewardedVideoResult::Failed, RewardedVideoResult::Cancelled}) {
        SCOPED_TRACE(ToString(result));
        // Each result gets its own world, so the zero counts below cannot hide or inherit
        // something from the round before.
        GameFixture::TearDown();
        GameFixture::SetUp();
        Make(true);
        const int32_t start = gd->coins;
        offer->RequestRV();
        ASSERT_TRUE(ads->Answer(result));
        Run(0.5);
        EXPECT_EQ(gd->coins, start);
        EXPECT_EQ(ActiveCoins(), 0);
        // The follow-up is wired in this test, so zero shows that playAction does not run for a
        // missed video.
        EXPECT_EQ(followUps, 0);
        EXPECT_EQ(catalogue->Count("CoinOfferLobbyRVComplete"), 0);
    }
}

TEST_F(CoinsOfferTest, AFollowUpBringsBackTheRandomSkinForCoinsAndOnlyThen) {
    for (bool followUp : {false, true}) {
        SCOPED_TRACE(followUp ? "with a follow-up" : "without");
        GameFixture::TearDown();
        GameFixture::SetUp();
        Make(followUp);
        // A random skin was bought for coins at this level of the monster.
        Unit(0).monsterLevel = 5;
        // The round trip is 600 - 500 for the random skin = 100, and the completed video brings it
        // back to 600.
        gd->coins = 600;
        shop->UpdateShop();
        ASSERT_TRUE(Tap(shop->randomButtonCoins.get()));
        // Buying records the monster's level, 5, as the lock; while the two are equal the button
        // for a video stands in place of the one for coins.
        ASSERT_EQ(Unit(0).levelLock_skin, 5);
        EXPECT_TRUE(Shown(shop->randomButtonAds));
        offer->RequestRV();
        ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
        Frame();
        EXPECT_EQ(gd->coins, 600);
        EXPECT_EQ(followUps, followUp ? 1 : 0);
        // With a follow-up the lock drops to 4, below the monster's level 5, so the coins button
        // returns. Without one the 500 coins arrive but the lock stays at 5.
        EXPECT_EQ(Unit(0).levelLock_skin, followUp ? 4 : 5);
        EXPECT_EQ(PlayerPrefs::GetInt("Player_levelLock_skinAlien", -1), followUp ? 4 : 5)
            << "saved, so a restart keeps what the video paid for";
        EXPECT_EQ(Shown(shop->randomButtonCoins), followUp);
        EXPECT_EQ(Shown(shop->randomButtonAds), !followUp);
    }
}

}  // namespace
}  // namespace shop_test
