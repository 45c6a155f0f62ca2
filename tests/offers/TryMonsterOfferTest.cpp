// The try-monster offer before a level: successive showings go through the list and start
// it over, the place is saved as each one shows, the skip fades in, a completed video
// swaps the monster for the level, and every closing tells the level's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ads/TestAdsSource.h"
#include "ads/AdsManager.h"
#include "offers/OfferScreens.h"
#include "offers/TryMonsterOffer.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"

namespace {

// Runs the try-monster offer panel on a real canvas, with a test ad source whose video results the
// tests choose. Make builds a closed panel and subscribes to its two events, Init shows the next
// entry, and the test then skips or asks for a video and answers it. What the level would hear is
// collected in events in the order it arrives, so a test can check order as well as content. The
// place in the list lives in PlayerPrefs under OfferIndexKey, which is how one panel hands over to
// the next.
class TryMonsterOfferTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MakeGameData()->SetEnabled(false);
        BuildScope scope;
        auto* adsObject = GameObject::Create("AdsManager");
        ads = adsObject->AddComponent<TestAdsSource>();
        adsObject->AddComponent<AdsManager>();
        canvas = &GameObject::Create("Canvas")->transform();
        canvas->gameObject().AddComponent<Canvas>();
    }
    void TearDown() override {
        events.clear();
        GameFixture::TearDown();
    }

    // The level's offer panel over the three offers, listened to as the level listens.
    TryMonsterOffer* Make() {
        offer = OfferScreens::BuildTryMonsterOffer(canvas, kOffers);
        Frame();
        closed = offer->OfferClosed.Subscribe([this] { events.push_back("OfferClosed"); });
        // This event is static and shared by every panel, so assigning over the old subscription
        // matters when a test calls Make more than once.
        changed = TryMonsterOffer::ChangeMonsterSkin.Subscribe([this](int32_t m, int32_t s) {
            events.push_back("ChangeMonsterSkin(" + std::to_string(m) + "," + std::to_string(s) + ")");
        });
        return offer;
    }
    // The entry whose picture the panel shows, or -1.
    int Shown() const {
        int shown = -1;
        // Goes through the whole list and does not stop at the first active picture, so that a
        // second one is noticed.
        for (size_t i = 0; i < offer->_monsterSkinsUI.size(); ++i)
            if (offer->_monsterSkinsUI[i]._monsterIcon->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one picture at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    bool PanelOpen() const { return offer->_offerPanel->activeSelf(); }

    // Each pair is a monster and its skin. No monster number equals its place in the list, so a
    // mix-up of the two would show: place 1 is monster 3 in skin 1.
    const std::vector<OfferScreens::TryEntry> kOffers = {{1, 2}, {3, 1}, {5, 2}};
    TestAdsSource* ads = nullptr;
    Transform* canvas = nullptr;
    TryMonsterOffer* offer = nullptr;
    std::vector<std::string> events;
    // Declared after events and so destroyed before it, since the callbacks write into that list.
    Subscription closed, changed;
};

TEST_F(TryMonsterOfferTest, EachShowingOffersTheNextEntryStartingOverAfterTheLast) {
    struct Case {
        const char* what;
        // False means the key is absent, which is not the same as a saved 0.
        bool saved;
        int32_t savedIndex;
        int shown;
        // The place after the one shown. It may equal the list's size, as 3 does here, and is
        // turned back to 0 only when the next panel reads it.
        int32_t stored;
    };
    const Case cases[] = {
        {"a first showing", false, 0, 0, 1},
        {"the next one", true, 1, 1, 2},
        {"the last one", true, 2, 2, 3},
        {"past the last: the first again", true, 3, 0, 1},
        {"a list shortened since: the first", true, 7, 0, 1},
        {"a broken save: the first", true, -4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An index outside the list goes to the first entry and is not wrapped around: 7 in a list
        // of 3 shows entry 0, where a remainder would give entry 1.
        PlayerPrefs::DeleteKey(TryMonsterOffer::OfferIndexKey);
        if (c.saved) PlayerPrefs::SetInt(TryMonsterOffer::OfferIndexKey, c.savedIndex);
        Make();
        EXPECT_FALSE(PanelOpen()) << "closed until the level opens it";
        offer->Init();
        EXPECT_TRUE(PanelOpen());
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(offer->_offerName->text,
                  offer->_monsterSkinsUI[static_cast<size_t>(c.shown)].SkinMonsterName);
        EXPECT_EQ(PlayerPrefs::GetInt(TryMonsterOffer::OfferIndexKey, -1), c.stored) << "saved as it shows";
        // The old panel is gone after this frame, before the next case builds its own under the
        // same canvas.
        Destroy(&offer->gameObject());
        Frame();
    }
}

// A level builds the whole list and shows one entry: only the one shown gets its ball, and
// the ball is painted only when something reads its pixels (a renderer drawing it).
TEST_F(TryMonsterOfferTest, OnlyTheEntryShownGetsItsPictureAndNoneIsPaintedUntilDrawn) {
    // Picks the middle entry, so that there is a neighbour on each side that must stay without a
    // picture.
    PlayerPrefs::SetInt(TryMonsterOffer::OfferIndexKey, 1);
    Make();
    auto picture = [this](size_t i) { return offer->_monsterSkinsUI[i]._monsterIcon->GetComponent<Image>(); };
    for (size_t i = 0; i < kOffers.size(); ++i) EXPECT_EQ(picture(i)->sprite, nullptr) << i;
    offer->Init();
    ASSERT_EQ(Shown(), 1);
    EXPECT_EQ(picture(0)->sprite, nullptr);
    EXPECT_EQ(picture(2)->sprite, nullptr);
    const SpriteRef ball = picture(1)->sprite;
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->texture->width, 256);
    // Has to be asked before PixelsOf, because reading the pixels is what paints the texture.
    EXPECT_FALSE(Texture2D::IsPainted(ball->texture));
    // Read as a renderer would: clear in the corner, the skin's ball in the middle.
    const TexturePixels* px = Texture2D::PixelsOf(ball->texture);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->GetPixel(2, 2).a, 0.f);
    EXPECT_GT(px->GetPixel(128, 128).a, 0.9f);
}

TEST_F(TryMonsterOfferTest, SuccessiveLevelsOfferSuccessiveMonstersAcrossRuns) {
    std::vector<int> shown;
    // Five showings of three entries pass the end once, giving 0, 1, 2, 0, 1. A skip still moves
    // the list on, because the place was saved by Init.
    for (int level = 0; level < 5; ++level) {
        // Each level is a new scene: a new panel reads where the last one left off.
        Make();
        offer->Init();
        shown.push_back(Shown());
        offer->Skip();
        Destroy(&offer->gameObject());
        Frame();
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1}));
    // Skipping must not ask for the video: the last ad call, if there was one, does not carry this
    // offer's placement.
    EXPECT_TRUE(ads->calls.empty() || ads->calls.back().find("TryMonsterLevel") == std::string::npos);
}

TEST_F(TryMonsterOfferTest, SkippingClosesOnceAndChangesNothing) {
    Make();
    offer->Init();
    // The way out shows only after a moment, and cannot be tapped before.
    EXPECT_FLOAT_EQ(offer->_skipButton->alpha(), 0.f);
    EXPECT_FALSE(offer->_skipButton->interactable);
    // The button is still invisible at 1.9 s and fully there at 2.7 s, so the wait and the fade
    // both fit between those times.
    Run(1.9);
    EXPECT_FLOAT_EQ(offer->_skipButton->alpha(), 0.f);
    Run(0.8);
    EXPECT_FLOAT_EQ(offer->_skipButton->alpha(), 1.f);
    EXPECT_TRUE(offer->_skipButton->interactable);
    Button* skip = offer->_skipButton->gameObject().GetComponent<Button>();
    ASSERT_NE(skip, nullptr);
    // Pressed through the Button and not by calling Skip, which also checks that the two are
    // connected.
    EXPECT_TRUE(skip->Press());
    EXPECT_EQ(events, (std::vector<std::string>{"OfferClosed"}));
    EXPECT_FALSE(PanelOpen());
    // Still the value that Init wrote; closing the panel does not move the place again.
    EXPECT_EQ(PlayerPrefs::GetInt(TryMonsterOffer::OfferIndexKey, -1), 1);
}

TEST_F(TryMonsterOfferTest, ACompletedVideoSwapsTheMonsterThenCloses) {
    PlayerPrefs::SetInt(TryMonsterOffer::OfferIndexKey, 1);
    Make();
    offer->Init();
    LogCapture logs;
    offer->RequestRVMonsterOffer();
    EXPECT_EQ(ads->calls.back(), "ShowRewardedVideo(TryMonsterLevel)");
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_TRUE(logs.Contains("ChangeMonsterForLevel"));
    // The order is the point: the monster has to be swapped before OfferClosed lets the level
    // start. Place 1 holds monster 3 in skin 1.
    EXPECT_EQ(events, (std::vector<std::string>{"ChangeMonsterSkin(3,1)", "OfferClosed"}));
    EXPECT_FALSE(PanelOpen());
}

TEST_F(TryMonsterOfferTest, AVideoThatDoesNotCompleteLeavesThePanelOpen) {
    for (RewardedVideoResult result : {RewardedVideoResult::Failed, RewardedVideoResult::Cancelled}) {
        SCOPED_TRACE(ToString(result));
        Make();
        offer->Init();
        offer->RequestRVMonsterOffer();
        ASSERT_TRUE(ads->Answer(result));
        // Neither result raises an event, so the level keeps waiting and the player can still skip
        // or ask again.
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(PanelOpen());
        Destroy(&offer->gameObject());
        Frame();
    }
}

TEST_F(TryMonsterOfferTest, AVideoEndingAfterTheSkipChangesNothing) {
    Make();
    offer->Init();
    offer->RequestRVMonsterOffer();
    // The panel closes while the video is still pending, so its completion arrives at an offer
    // that is already over and must neither swap the monster nor close a second time.
    offer->Skip();
    ASSERT_TRUE(ads->Answer(RewardedVideoResult::Completed));
    EXPECT_EQ(events, (std::vector<std::string>{"OfferClosed"}))
        << "the level has begun with its own monster";
}

TEST_F(TryMonsterOfferTest, AnEmptyListLetsTheLevelStartAtOnce) {
    // Built here and not by Make, which would use the three offers.
    offer = OfferScreens::BuildTryMonsterOffer(canvas, {});
    Frame();
    int closedCount = 0;
    // Subscribed before Init, because with nothing to show Init itself raises OfferClosed.
    Subscription s = offer->OfferClosed.Subscribe([&] { ++closedCount; });
    offer->Init();
    EXPECT_EQ(closedCount, 1);
    EXPECT_FALSE(offer->_offerPanel->activeSelf());
    // With no entry shown there is no place to save, so the key must not appear.
    EXPECT_FALSE(PlayerPrefs::HasKey(TryMonsterOffer::OfferIndexKey));
}

TEST_F(TryMonsterOfferTest, TheDefaultListOffersEveryMonsterWithSkinsInItsFirstRewardSkin) {
    const std::vector<OfferScreens::TryEntry> list = OfferScreens::DefaultTryOffers();
    // An ASSERT, because the loop uses positions of the list to index the configured monsters.
    ASSERT_EQ(list.size(), config.monsters.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].monster, static_cast<int32_t>(i));
        // The skin offered is the first in the monster's own order, and the next check demands
        // that it is above 0.
        EXPECT_EQ(list[i].skin, config.monsters[i].skinOrder.front());
        EXPECT_GT(list[i].skin, 0);
    }
}

}  // namespace
