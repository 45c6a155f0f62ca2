// What the draw offers: no draw on the first level, the set of the completed levels (a
// random one past the list and in the arena, the arena's own at two), the buy control
// each price shows on each level, and reels that settle on what they sell.
#include <gtest/gtest.h>

#include <set>

#include "DrawScene.h"
#include "abilities/SlotMashine.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"

namespace draw_test {
namespace {

using Kind = Ability::Special;
using Price = Ability::Price;

// Ten sets told apart by their prices: set i's offer j costs 1000 + 10 i + j.
AbilityPopupDef TaggedSets() {
    std::vector<KitAbility> rounds;
    for (int i = 0; i < 10; ++i)
        rounds.push_back(Set({MakeOffer(Kind::Damage, Price::Coin, 1000 + 10 * i),
                              MakeOffer(Kind::Health, Price::Coin, 1001 + 10 * i),
                              MakeOffer(Kind::Speed, Price::Coin, 1002 + 10 * i)}));
    // The arena's prices start at 7000, far from the round sets' 1000 to 1092, so a first price is
    // enough to tell the two apart.
    return DrawFixture::With(
        rounds, Set({MakeOffer(Kind::Shoot, Price::Free, 7000), MakeOffer(Kind::Throw, Price::Free, 7001),
                     MakeOffer(Kind::GoldBox, Price::Free, 7002)}));
}

// The set on the popup: 0..9, 100 for the arena's own, -1 for none recognised.
int OfferedSet(const AbilityManager& m) {
    // The first card's price carries the set number: 1020 followed by 1021 and 1022 is set 2.
    const int price = m.abilityButtons[0]->_useAbility.priceCount;
    if (price == 7000) return 100;
    // A price outside the tags, or one that does not open a set, is refused. 1021 leaves a
    // remainder of 1, so a set shown from its second offer gives -1.
    if (price < 1000 || price >= 1100 || (price - 1000) % 10 != 0) return -1;
    // The other two cards must continue the first one's prices, so cards mixed from two sets are
    // not taken for either.
    for (int j = 1; j < 3; ++j)
        if (m.abilityButtons[static_cast<size_t>(j)]->_useAbility.priceCount != price + j) return -1;
    return (price - 1000) / 10;
}

class AbilityOffersTest : public DrawFixture {};

TEST_F(AbilityOffersTest, FirstLevelShowsNoPopupNoReelAndWaitsForTheScene) {
    OpenDraw(0, TaggedSets());
    // Four seconds is more than the reels need to start and land in the tests below, so a popup or
    // reel that was merely late would show up here.
    Run(4.0);
    EXPECT_FALSE(PopupShown());
    for (const Ref<AbilityButton>& b : manager->abilityButtons)
        for (const Ref<Animator>& reel : b->slotAnimators)
            EXPECT_EQ(reel->TriggerCount("Play"), 0) << "no reel";
    EXPECT_FALSE(manager->isActive) << "only the scene starts the first level";
    EXPECT_TRUE(manager->helpUI->activeSelf()) << "the tap-to-start overlay is up from the start";
    EXPECT_TRUE(joystick->enabled()) << "nothing holds the joystick";
    // The test makes the scene's call itself; the four seconds before it have shown that the
    // manager does not activate on its own here.
    manager->ActivateAbility();
    EXPECT_TRUE(manager->isActive);
    EXPECT_TRUE(catalogue->events.empty());
}

TEST_F(AbilityOffersTest, OfferedSetFollowsTheCompletedLevels) {
    struct Case {
        int completed;
        const char* scene;
        int set;
    };
    // In a normal level the set's index is the completed count minus one: 1 gives set 0, and 10
    // gives set 9, the last of the ten. The arena row expects 100, the mark OfferedSet uses for
    // the arena's own set.
    const Case cases[] = {
        {1, "Level_2", 0},
        {3, "Level_2", 2},
        {10, "Level_2", 9},
        {2, GameData::ArenaScene, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " after " + std::to_string(c.completed));
        OpenDraw(c.completed, TaggedSets(), c.scene);
        EXPECT_TRUE(PopupShown());
        EXPECT_EQ(OfferedSet(*manager), c.set);
        EXPECT_FALSE(joystick->enabled()) << "the popup holds the joystick";
    }
}

TEST_F(AbilityOffersTest, PastTheListAndInTheArenaTheSetIsDrawnAtRandom) {
    struct Case {
        int completed;
        const char* scene;
    };
    // 11 is the first count past the ten sets and 40 is far past them. The arena counts 1 and 3
    // lie on either side of 2, the count that has a set of its own.
    const Case cases[] = {
        {11, "Level_2"}, {40, "Level_2"}, {1, GameData::ArenaScene}, {3, GameData::ArenaScene}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " after " + std::to_string(c.completed));
        std::set<int> seen;
        // The seeds are fixed, so the same draws come up in every run. Each is set before OpenDraw
        // because the set is chosen while the draw opens.
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            Random::InitState(seed);
            OpenDraw(c.completed, TaggedSets(), c.scene);
            const int set = OfferedSet(*manager);
            // The two bounds turn away both special answers of OfferedSet: -1 for cards that match
            // no set and 100 for the arena's.
            ASSERT_GE(set, 0) << "one of the round sets, never the arena's own";
            ASSERT_LT(set, 10);
            seen.insert(set);
        }
        // An even draw from ten sets would show about nine different ones in 24 tries, so asking
        // for five leaves wide room for chance while a fixed or barely changing choice still
        // fails.
        EXPECT_GE(seen.size(), 5u) << "drawn, not fixed";
    }
}

TEST_F(AbilityOffersTest, BuyControlFollowsThePriceAndTheLevel) {
    struct Case {
        int level;
        const char* scene;
        Kind kind;
        Price price;
        int priceCount;
        const char* control;
    };
    const char* arena = GameData::ArenaScene;
    // Neighbouring rows mark the borders of the rules. A free offer at no price is still free at
    // level 5 and asks for a video at level 6, yet at level 6 a price count of 1 keeps it free. On
    // levels 1 and 2 a free passive offer with a count of 120 is sold for 120 coins.
    const Case cases[] = {
        // The first two levels sell their free passive offers, or hold them back at no price.
        {1, "Level_2", Kind::Damage, Price::Free, 0, "none"},
        {1, "Level_2", Kind::Health, Price::Free, 120, "coin"},
        {2, "Level_2", Kind::Speed, Price::Free, 80, "coin"},
        {2, "Level_2", Kind::GoldBox, Price::Free, 0, "none"},
        // ... but not the active ones, and not in the arena.
        {1, "Level_2", Kind::Throw, Price::Free, 0, "free"},
        {2, "Level_2", Kind::Shoot, Price::Free, 0, "free"},
        {1, arena, Kind::Damage, Price::Free, 0, "free"},
        {3, "Level_2", Kind::Damage, Price::Free, 0, "free"},
        {5, "Level_2", Kind::GoldBox, Price::Free, 0, "free"},
        // From level 6 a free offer at no price asks for a video.
        {6, "Level_2", Kind::Damage, Price::Free, 0, "video"},
        {6, "Level_2", Kind::Health, Price::Free, 1, "free"},
        {12, "Level_2", Kind::Throw, Price::Free, 0, "video"},
        {12, arena, Kind::Shoot, Price::Free, 0, "video"},
        // Coins and videos are sold as they are everywhere.
        {1, "Level_2", Kind::Damage, Price::Coin, 100, "coin"},
        {7, "Level_2", Kind::Damage, Price::Coin, 0, "coin"},
        {1, "Level_2", Kind::Health, Price::Rewards, 0, "video"},
        {9, arena, Kind::Speed, Price::Rewards, 300, "video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level) + " " +
                     AbilityKindName(c.kind) + " price " + std::to_string(static_cast<int>(c.price)) + " x" +
                     std::to_string(c.priceCount));
        const Ability tested = MakeOffer(c.kind, c.price, c.priceCount);
        // The tested offer fills all three cards, so looking at card 0 is enough. Twelve copies of
        // the set reach the highest level in the table, and the same set stands in for the
        // arena's.
        KitAbility set = Set({tested, tested, tested});
        // Past the list and in the arena the set is drawn: give every draw the same set.
        OpenDraw(c.level, With(std::vector<KitAbility>(12, set), set), c.scene);
        EXPECT_EQ(Control(0), c.control);
        // The control's name is turned into a string so that the comparison is by text and not by
        // pointer.
        if (std::string(c.control) == "coin") {
            EXPECT_EQ(Card(0).textCoins->text, std::to_string(c.priceCount)) << "the price shows";
        }
    }
}

TEST_F(AbilityOffersTest, FacesShowTheOfferAndTheReelsSettleOnIt) {
    const AbilityPopupDef def =
        With({Set({MakeOffer(Kind::GoldBox, Price::Coin, 100), MakeOffer(Kind::Shoot, Price::Free),
                   MakeOffer(Kind::Health, Price::Rewards)})});
    // The reels start from a random entry, so several seeds check that they land on the same
    // offers from different starting points.
    for (uint32_t seed : {1u, 2u, 3u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        OpenDraw(1, def);
        // The colours are taken from card 0 and compared with the backs of all three, so the cards
        // are expected to share one palette.
        const Color blue = Card(0).colorBlue, purple = Card(0).colorPurple, yellow = Card(0).colorYellow;
        const Color expected[] = {blue, purple, yellow};
        for (int j = 0; j < 3; ++j) {
            AbilityButton& b = Card(j);
            EXPECT_EQ(b.textNameAbility->text, b._useAbility.name);
            EXPECT_EQ(b.icoAbility->sprite, manager->GetIcoAbility(b._useAbility.special));
            EXPECT_TRUE(b.backImage->color == expected[j]);
            // At rest the reel's slots show three catalogue entries in a row from where it was drawn.
            const int n = manager->CountAbility();
            // The remainder wraps the row round the catalogue's end: with six entries and a start
            // of 5, the slots show entries 5, 0 and 1.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(b.slotsMashine[static_cast<size_t>(i)]->textNameAbility->text,
                          manager->GetNameAbility((b.reelStart() + i) % n));
        }
        Run(3.0);
        for (int j = 0; j < 3; ++j) {
            AbilityButton& b = Card(j);
            // The size is asserted first because the lines below index the first animator
            // directly.
            ASSERT_EQ(b.slotAnimators.size(), 1u);
            EXPECT_EQ(b.slotAnimators[0]->TriggerCount("Play"), 1) << "each reel is played once";
            auto* reel = b.slotAnimators[0]->GetComponent<SlotReel>();
            ASSERT_NE(reel, nullptr);
            EXPECT_TRUE(reel->landed());
            // Both sides are catalogue indexes, so this ties the entry resting in the middle of
            // the reel to the kind the card will really give.
            EXPECT_EQ(reel->middleEntry(), manager->CatalogueIndex(b._useAbility.special))
                << "the reel lands on what the offer sells";
        }
    }
}

TEST_F(AbilityOffersTest, ReelsStartOneAfterAnother) {
    OpenDraw(1, With({Set({MakeOffer(Kind::Damage, Price::Coin, 1), MakeOffer(Kind::Health, Price::Coin, 1),
                           MakeOffer(Kind::Speed, Price::Coin, 1)})}));
    // -1 stands for a reel that has not started. If one never does, the value stays and the
    // comparison with its delay fails.
    std::vector<double> started(3, -1.0);
    const double t0 = Time::time();
    while (Time::time() - t0 < 1.5) {
        // The triggers are looked at once per frame, so a start may be noted slightly late; the
        // tolerance of 0.05 s allows for that.
        Frame();
        for (int j = 0; j < 3; ++j)
            if (started[j] < 0.0 && Card(j).slotAnimators[0]->TriggerCount("Play") > 0)
                started[j] = Time::time() - t0;
    }
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(started[j], AbilityPopup::ReelDelays[j], 0.05);
    }
}

TEST_F(AbilityOffersTest, WithNoSetToOfferTheLevelStartsWithoutTheDraw) {
    // The capture is set up before the draw opens because the warning is expected during the
    // opening.
    LogCapture logs;
    OpenDraw(4, With({}));
    EXPECT_FALSE(PopupShown());
    // Unlike on the first level, the test does not call ActivateAbility here: with no set to
    // offer, the manager has to become active by itself.
    EXPECT_TRUE(manager->isActive) << "nothing may hold the level back";
    EXPECT_TRUE(manager->helpUI->activeSelf());
    EXPECT_TRUE(joystick->enabled());
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "no ability set to offer"));
}

TEST_F(AbilityOffersTest, CatalogueLookupsStayInRange) {
    OpenDraw(1, With({Set({MakeOffer(Kind::Damage, Price::Free), MakeOffer(Kind::Damage, Price::Free),
                           MakeOffer(Kind::Damage, Price::Free)})}));
    const int n = manager->CountAbility();
    ASSERT_EQ(n, 6);
    EXPECT_EQ(manager->GetIcoAbility(Kind::None), manager->icoAbilities[0].ico)
        << "None shows the first entry";
    EXPECT_EQ(manager->GetIcoAbility(Kind::Throw),
              manager->GetIcoAbility(manager->CatalogueIndex(Kind::Throw)));
    // The bad indexes are one below the range, the first one past its end and one far beyond. The
    // lookups must answer with an empty value instead of reading outside the catalogue.
    for (int bad : {-1, n, 1000}) {
        EXPECT_EQ(manager->GetIcoAbility(bad), nullptr);
        EXPECT_EQ(manager->GetNameAbility(bad), "");
        EXPECT_EQ(manager->GetSpecialAbility(bad), Kind::None);
    }
    // A set keeps equal pointers once, so six entries left over means that no two kinds share a
    // picture.
    std::set<const void*> icons;
    for (const IcoAbility& e : manager->icoAbilities) icons.insert(e.ico.get());
    EXPECT_EQ(icons.size(), 6u) << "every kind has its own picture";
}

}  // namespace
}  // namespace draw_test
