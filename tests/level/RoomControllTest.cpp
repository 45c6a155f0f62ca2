// The room controller: registries from the scene, wake-up, queries, area damage, the
// kill table, and the end of the level (win sequence with its waits, loss, revive).
#include <gtest/gtest.h>

#include <cctype>

#include "LevelScene.h"
#include "enemies/HeartHealth.h"
#include "offers/RemoteConfigManager.h"
#include "platform/physics/Physics.h"

namespace level_test {
namespace {

using RoomControllTest = LevelFixture;

// Everything is created before the first frame, because the room scans the scene in its start and
// reads the state it finds then. An object switched off later would already be registered.
TEST_F(RoomControllTest, StartRegistersOpponentsItemsPointsAndHearts) {
    MakeRoom(4);
    FakeEnemy* a = MakeEnemy({1, -1, 0});
    FakeEnemy* b = MakeEnemy({2, -1, 0});
    FakeEnemy* box = MakeEnemy({3, -1, 0}, 20, true);
    FakeEnemy* hidden = MakeEnemy({4, -1, 0});
    hidden->gameObject().SetActive(false);
    // This object has just the tag and no HeartHealth component, yet it counts in the registry
    // below: hearts are collected by tag.
    auto* heart = GameObject::Create("Heart");
    heart->tag = "Health";
    Frame();

    ASSERT_EQ(room->enemies.size(), 2u) << "inactive opponents are not registered";
    EXPECT_EQ(room->items.size(), 1u);
    EXPECT_EQ(room->items[0].get(), box);
    EXPECT_EQ(room->pointsNav.size(), 4u);
    EXPECT_EQ(room->heartHealth.size(), 1u);
    EXPECT_EQ(room->maxCountGhost, 2);
    // Each opponent is told its registry position.
    for (size_t i = 0; i < room->enemies.size(); ++i)
        EXPECT_EQ(static_cast<FakeEnemy*>(room->enemies[i].get())->numMonster, static_cast<int>(i));
    EXPECT_NE(a->numMonster, b->numMonster);
    EXPECT_EQ(box->numMonster, -1) << "items are not numbered";
    EXPECT_EQ(game->roomControll.get(), room);
}

// The query comes before any frame, so the room has to scan on demand to have points to draw from.
// Its later start must then not add the same opponents again, which would give 4 instead of 2.
TEST_F(RoomControllTest, AnEarlyNewPositionScansOnceWithoutDoublingTheRegistry) {
    MakeRoom(2);
    MakeEnemy({1, -1, 0});
    MakeEnemy({2, -1, 0});
    const Vector3 p = room->NewPosition({0, 0, 0});
    // With two points, the room's navigation points stand at x = 0 and x = 10, ten units apart,
    // and either may be drawn.
    EXPECT_TRUE(p == Vector3(0, -1, 0) || p == Vector3(10, -1, 0));
    Frame();  // the room's own start
    EXPECT_EQ(room->enemies.size(), 2u);
    EXPECT_EQ(room->maxCountGhost, 2);
}

TEST_F(RoomControllTest, NavigationPointsAreDrawnUniformly) {
    MakeRoom(3);
    Frame();
    int hits[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        // The position passed in is far off to one side on purpose. If the choice depended on
        // distance, the same point would win all 300 draws and the others would stay at zero.
        const Vector3 p = room->NewPosition({100, 0, 100});
        // The cast truncates, so the exact comparison on the next line is needed too: x = 14 would
        // give index 1, but 14 is not 10.
        const int idx = static_cast<int>(p.x / 10.f);
        ASSERT_TRUE(idx >= 0 && idx < 3 && p.x == 10.f * idx) << "not a navigation point: " << p.x;
        ++hits[idx];
        // Here the result is checked just for being a tagged navigation point, not for being the
        // farthest one.
        Transform* t = room->FarthestPoint({0, 0, 0});
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->gameObject().tag, "PointWay");
    }
    // Three equally likely points average 100 hits each in 300 draws with a standard deviation of
    // about 8, so the floor of 60 leaves room for chance while still catching a skewed draw.
    for (int h : hits) EXPECT_GT(h, 60) << "every point comes up";
}

TEST_F(RoomControllTest, ActivateEnemyWakesEveryOpponentOnce) {
    MakeRoom();
    FakeEnemy* a = MakeEnemy({1, -1, 0});
    FakeEnemy* b = MakeEnemy({2, -1, 0});
    FakeEnemy* box = MakeEnemy({3, -1, 0}, 20, true);
    int pointers = 0;
    // The factory counts how often the prefab is built, which shows how many hearts were really
    // woken. It captures the local counter by reference, so the room must not build pointers after
    // this test returns.
    room->targetPointerTemplate = Prefab{"Pointer", [&pointers] {
                                             ++pointers;
                                             return GameObject::Create("Pointer");
                                         }};
    {
        BuildScope scope;
        auto* heart = GameObject::Create("Heart");
        heart->tag = "Health";
        heart->AddComponent<HeartHealth>();
        GameObject::Create("Decoration")->tag = "Health";  // tagged, but no heart on it
    }
    Frame();
    EXPECT_FALSE(room->isActive);
    EXPECT_EQ(pointers, 0);
    room->ActivateEnemy();
    // The repeated call checks that waking is guarded: without that, the activation counts and the
    // pointer count below would be 2.
    room->ActivateEnemy();
    EXPECT_TRUE(room->isActive);
    EXPECT_EQ(a->activations, 1);
    EXPECT_EQ(b->activations, 1);
    EXPECT_EQ(box->activations, 0) << "items are not woken";
    EXPECT_EQ(pointers, 1) << "the heart is woken once and gets its pointer";
}

TEST_F(RoomControllTest, GetEnemyNearestWithTieToTheEarlierEntry) {
    MakeRoom();
    Frame();
    // The overload that takes a position falls back to the room's transform when there are no
    // opponents, whereas the one without arguments returns null.
    EXPECT_EQ(room->GetEnemy(Vector3(5, 0, 0)), &room->transform()) << "no opponent: the room's own place";
    room->enemies.clear();
    FakeEnemy* far = MakeEnemy({10, 0, 0});
    FakeEnemy* first = MakeEnemy({-3, 0, 0});
    FakeEnemy* second = MakeEnemy({3, 0, 0});
    // The list is set by hand to fix its order. From the origin the distances are 10, 3 and 3, so
    // a later entry must be strictly nearer to replace the current best. From x = 9 they are 1, 12
    // and 6, and the first entry wins.
    room->enemies = {far, first, second};
    EXPECT_EQ(room->GetEnemy(Vector3(0, 0, 0)), &first->transform()) << "equal distances: earlier entry";
    EXPECT_EQ(room->GetEnemy(Vector3(9, 0, 0)), &far->transform());
}

TEST_F(RoomControllTest, GetEnemyFromTheMonsterFindsNoneAtEightUnits) {
    MakeRoom();
    Frame();
    auto* monster = GameObject::Create("Player");
    game->player = monster->AddComponent<Player>();
    struct Case {
        float distance;
        bool found;
    };
    // The limit is exclusive: 7.99 is found and exactly 8 is not. Distance 0 guards against
    // treating an opponent on the monster's own spot as no result.
    const Case cases[] = {{7.99f, true}, {8.f, false}, {8.5f, false}, {0.f, true}};
    for (const Case& c : cases) {
        room->enemies.clear();
        FakeEnemy* e = MakeEnemy({c.distance, 0, 0});
        room->enemies = {e};
        Transform* t = room->GetEnemy();
        EXPECT_EQ(t != nullptr, c.found) << "at " << c.distance;
        if (c.found) {
            EXPECT_EQ(t, &e->transform());
        }
        // The frame after the call lets the destruction take effect before the next case builds
        // its opponent.
        Destroy(&e->gameObject());
        Frame();
    }
    room->enemies.clear();
    EXPECT_EQ(room->GetEnemy(), nullptr) << "no opponent left";
}

// Opponents stand 1, 2, 3 and 4 units from the blast. The first has one health point and leaves
// the registry during the sweep, so a plain index loop over the live list would step over the
// second.
TEST_F(RoomControllTest, AreaDamageSkipsNobodyWhenAnOpponentDiesMidSweep) {
    MakeRoom();
    FakeEnemy* dying = MakeEnemy({0, 0, 1}, 1);
    FakeEnemy* second = MakeEnemy({0, 0, 2}, 5);
    FakeEnemy* third = MakeEnemy({0, 0, 3}, 5);
    FakeEnemy* outside = MakeEnemy({0, 0, 4}, 5);
    FakeEnemy* box = MakeEnemy({1, 0, 0}, 20, true);
    FakeEnemy* farBox = MakeEnemy({9, 0, 0}, 20, true);
    Frame();
    // The dying one must be swept first for the sweep to be tested.
    room->enemies = {dying, second, third, outside};

    // The radius is exclusive, so the opponent at exactly 4 is spared. Opponents in range lose 1
    // point to "TNT", while items in range take 1000 credited to "Player", far more than the box's
    // 20.
    room->DistanceDamageEnemy(4.f, {0, 0, 0});

    EXPECT_TRUE(dying->dead);
    EXPECT_EQ(room->enemies.size(), 3u) << "the dead one left the registry";
    for (FakeEnemy* e : {dying, second, third}) {
        ASSERT_EQ(e->blows.size(), 1u) << "each opponent in range is hurt exactly once";
        EXPECT_EQ(e->blows[0].value, 1);
        EXPECT_FALSE(e->blows[0].isPlayer);
        EXPECT_EQ(e->blows[0].nameKiller, "TNT");
    }
    EXPECT_TRUE(outside->blows.empty()) << "exactly at the radius is outside";
    ASSERT_EQ(box->blows.size(), 1u);
    EXPECT_EQ(box->blows[0].value, 1000);
    EXPECT_EQ(box->blows[0].nameKiller, "Player");
    EXPECT_TRUE(farBox->blows.empty());
    EXPECT_EQ(room->items.size(), 2u) << "broken items stay listed";
    ASSERT_FALSE(room->infoKillers.empty());
    // The single death in the sweep is credited to the name carried by the blow, which puts that
    // name in the kill table.
    EXPECT_EQ(room->infoKillers.back().name, "TNT");
}

TEST_F(RoomControllTest, CountGhostAndClaimMultiplier) {
    struct Case {
        bool boss;
        int killed;
        int ghost;
        int claim;
    };
    // On a normal level the claim multiplier equals the kills, 3 or 0. On a boss level it is 5 for
    // both 3 and 0 kills.
    const Case cases[] = {{false, 3, 3, 3}, {true, 3, 3, 5}, {false, 0, 0, 0}, {true, 0, 0, 5}};
    for (const Case& c : cases) {
        MakeRoom();
        room->isBossLevel = c.boss;
        std::vector<FakeEnemy*> es;
        for (int i = 0; i < 7; ++i) es.push_back(MakeEnemy({static_cast<float>(i), 0, 0}, 1));
        Frame();
        ASSERT_EQ(room->maxCountGhost, 7);
        // At most 3 of the 7 are killed, so the registry never empties and no win sequence starts
        // in the middle of a case.
        for (int i = 0; i < c.killed; ++i) es[i]->Damege(1, true, "Player");
        EXPECT_EQ(room->countGhost(), c.ghost);
        EXPECT_EQ(room->CounterCLAIM(), c.claim);
        EXPECT_EQ(room->CountCoinsWinGame(), 100);
        // Opponents and room are removed before the next case. Otherwise its scan would also pick
        // up the survivors, and the expected maximum of 7 would be wrong.
        for (FakeEnemy* e : es) Destroy(&e->gameObject());
        Destroy(&room->gameObject());
        Frame();
    }
}

TEST_F(RoomControllTest, KillTableAndLeaders) {
    MakeRoom();
    Frame();
    PlayerInfo anna{"Anna", "Italy", MakeSprite("it")};
    PlayerInfo bob{"Bob", "Spain", MakeSprite("es")};
    // A row can be opened by a bare name or by a PlayerInfo. The bare name leaves the flag null,
    // the other form brings its sprite along.
    room->AddCountKills("Player");
    room->AddCountKills(anna);
    room->AddCountKills(bob);
    ASSERT_EQ(room->infoKillers.size(), 3u);
    for (const auto& row : room->infoKillers)
        EXPECT_EQ(row.countKills, 0.f) << "the first call only registers";
    EXPECT_EQ(room->infoKillers[1].flag, anna.countrySprite);
    EXPECT_EQ(room->infoKillers[0].flag, nullptr);

    // The bots are credited in the opposite order to their registration, so the tie at 4 can't be
    // settled by who scored first. The player's four kills add up to 4 x 1.0001 = 4.0004, just
    // enough to win the tie.
    for (int i = 0; i < 4; ++i) {
        room->AddCountKills("Bob");
        room->AddCountKills("Anna");
        room->AddCountKills("Player");
    }
    auto leaders = room->LeadersPVP();
    ASSERT_EQ(leaders.size(), 3u);
    EXPECT_EQ(leaders[0].name, "Player") << "a player kill weighs 1.0001";
    EXPECT_EQ(leaders[1].name, "Anna") << "equal bots keep registration order";
    EXPECT_EQ(leaders[2].name, "Bob");
    // The tolerance of 0.0001 is smaller than the 0.0004 bonus, so a plain 4 would fail here.
    EXPECT_NEAR(leaders[0].countKills, 4.0004f, 1e-4f);
    EXPECT_EQ(room->infoKillers[0].name, "Player") << "the table itself is not reordered";

    // The registering call counts nothing, so the six calls after it give exactly 6. That beats
    // 4.0004 and pushes the last of the tied bots out of the top three.
    room->AddCountKills(PlayerInfo{"Cid", "Peru", nullptr});
    for (int i = 0; i < 6; ++i) room->AddCountKills("Cid");
    leaders = room->LeadersPVP();
    ASSERT_EQ(leaders.size(), 3u) << "only the top three";
    EXPECT_EQ(leaders[0].name, "Cid");
    EXPECT_EQ(leaders[1].name, "Player");
    EXPECT_EQ(leaders[2].name, "Anna");
}

TEST_F(RoomControllTest, LeadersWithFewerThanThreeEntries) {
    MakeRoom();
    Frame();
    EXPECT_TRUE(room->LeadersPVP().empty());
    room->AddCountKills("Player");
    room->AddCountKills(PlayerInfo{"Zed", "Chad", nullptr});
    // The later row gets the one counted kill, so the order 1 before 0 comes from sorting and not
    // from registration.
    room->AddCountKills("Zed");
    auto leaders = room->LeadersPVP();
    ASSERT_EQ(leaders.size(), 2u);
    EXPECT_EQ(leaders[0].name, "Zed");
    EXPECT_EQ(leaders[1].name, "Player");
}

TEST_F(RoomControllTest, CoinsAreSaved) {
    MakeRoom();
    Frame();
    const int32_t before = game->coins;
    // Without an argument one coin is added, so the two calls make 1 + 500 = 501. The saved value
    // is read with no frame in between, so the save has to happen inside the call.
    room->AddCoin();
    room->AddCoin(500);
    EXPECT_EQ(game->coins, before + 501);
    EXPECT_EQ(settings.GetInt("Coins"), before + 501);
}

TEST_F(RoomControllTest, PlayerInTheTriggerShowsTheDoor) {
    MakeRoom();
    room->doorIn = GameObject::Create("Door");
    room->doorIn->SetActive(false);
    Frame();
    // The trigger goes by tag, not by name: this object lacks the "Player" tag and leaves the door
    // hidden, while the next one is named differently but carries the tag.
    auto* other = GameObject::Create("Enemy");
    auto* otherCollider = other->AddComponent<BoxCollider>();
    room->OnTriggerEnter(*otherCollider);
    EXPECT_FALSE(room->doorIn->activeSelf());
    auto* monster = GameObject::Create("Monster");
    monster->tag = "Player";
    room->OnTriggerEnter(*monster->AddComponent<BoxCollider>());
    EXPECT_TRUE(room->doorIn->activeSelf());
}

// When the win panel comes up after the last kill, and what was asked on the way.
struct WinCase {
    const char* what;
    // Levels closed before this one. With 4 the win makes the fifth, which asks for a review.
    int32_t countCloseLevels;
    bool boss;
    bool interstitialReady;
    // Lowest level count at which interstitials begin: with 3 here, a count of 2 shows none and a
    // count of 6 does.
    int32_t firstInterLevel;
    bool reviewAsked;
    double interstitialAt;  // < 0: no interstitial asked for
    double panelAt;         // without an interstitial event
};

class WinSequenceTest : public LevelFixture, public ::testing::WithParamInterface<WinCase> {};

// The waits add up: 0.5 s as a base, another 1.0 s after a review request, and another 0.5 s
// before the interstitial on a boss level. A shown interstitial holds the sequence until its
// closing event, and the panel follows 0.5 s later.
TEST_P(WinSequenceTest, WaitsBeforeTheWinPanel) {
    const WinCase& c = GetParam();
    game->countCloseLevels = c.countCloseLevels;
    TestMaxSource* source = MakeAds(c.interstitialReady);
    {
        BuildScope scope;
        GameObject::Create("RemoteConfig")->AddComponent<RemoteConfigManager>();
    }
    MakeRoom();
    room->isBossLevel = c.boss;
    FakeEnemy* last = MakeEnemy({0, 0, 0}, 1);
    Frame();
    // After the manager's start, which takes the (absent) remote values.
    RemoteConfigManager::Instance->FirstInterLevel = c.firstInterLevel;

    last->Damege(1, true, "Player");
    EXPECT_TRUE(room->isWinOver);
    EXPECT_EQ(catalogue->Count("OnLevelFinished"), 1);
    EXPECT_EQ(review->asked, c.reviewAsked ? 1 : 0);
    if (!c.reviewAsked) {
        EXPECT_TRUE(room->isGameOver) << "no review: the sequence goes on at once";
    }

    if (c.interstitialAt >= 0) {
        const double askedAfter = TimeUntil([&] { return !source->shown.empty(); });
        // Times are measured in whole frames, so one and a half frames at 60 per second are
        // allowed either way.
        EXPECT_NEAR(askedAfter, c.interstitialAt, 1.5 / 60) << c.what;
        EXPECT_EQ(source->shown[0].first, "BeforeDebriefInterstitial");
        // Two seconds is well beyond the 0.5 s wait, so a panel that opened on a timer rather than
        // on the closing event would show up here.
        Run(2.0);
        EXPECT_FALSE(room->WinLevel->activeSelf()) << "the panel waits for the interstitial to close";
        AdMediationEvents::Current().OnInterstitialHiddenEvent.Raise("unit", AdInfo{});
        EXPECT_EQ(catalogue->Count("Inter_Completed"), 1);
        const double panelAfter = TimeUntil([&] { return room->WinLevel->activeSelf(); });
        EXPECT_NEAR(panelAfter, 0.5, 1.5 / 60);
    } else {
        const double panelAfter = TimeUntil([&] { return room->WinLevel->activeSelf(); });
        EXPECT_NEAR(panelAfter, c.panelAt, 1.5 / 60) << c.what;
        EXPECT_TRUE(source->shown.empty());
    }
    EXPECT_TRUE(room->isGameOver);
    EXPECT_EQ(ability->deactivated, 1);
    EXPECT_EQ(catalogue->Count("OnLevelComplete"), 1);
    Run(1.0);
    EXPECT_EQ(catalogue->Count("OnLevelComplete"), 1) << "one win panel";
    EXPECT_EQ(catalogue->Count("OnLevelFailed(Water)"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinSequenceTest,
    ::testing::Values(WinCase{"fifth won level: review wait then panel", 4, false, false, 0, true, -1, 1.5},
                      WinCase{"plain win", 2, false, false, 0, false, -1, 0.5},
                      WinCase{"boss level, interstitial", 6, true, true, 3, false, 1.0, 0},
                      WinCase{"normal level, interstitial", 6, false, true, 3, false, 0.5, 0},
                      WinCase{"before the first interstitial level", 2, false, true, 3, false, -1, 0.5},
                      WinCase{"fifth level with an interstitial", 4, false, true, 0, true, 1.5, 0}),
    [](const ::testing::TestParamInfo<WinCase>& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced: "plain win" becomes "plain_win". Descriptions must stay distinct after that,
        // since duplicate names are rejected.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(RoomControllTest, InterstitialFailureStillOpensThePanelAndStrayEventsAreIgnored) {
    TestMaxSource* source = MakeAds(true);
    MakeRoom();
    FakeEnemy* a = MakeEnemy({0, 0, 0}, 1);
    MakeEnemy({5, 0, 0}, 1);
    Frame();
    // Outside a won level the events change nothing.
    AdMediationEvents::Current().OnInterstitialHiddenEvent.Raise("unit", AdInfo{});
    AdMediationEvents::Current().OnInterstitialLoadFailedEvent.Raise("unit", AdErrorInfo{});
    Run(1.0);
    EXPECT_FALSE(room->WinLevel->activeSelf());
    EXPECT_EQ(catalogue->Count("Inter_Completed"), 0);

    a->Damege(1, true, "Player");
    // The first kill removed its opponent from the registry, so the survivor is now at index 0.
    static_cast<FakeEnemy*>(room->enemies[0].get())->Damege(1, true, "Player");
    ASSERT_TRUE(room->isWinOver);
    Run(1.0);
    ASSERT_EQ(source->shown.size(), 1u);
    // A failed display takes the place of the closing event: the panel still opens after its 0.5 s
    // wait, but no completed interstitial is reported.
    AdMediationEvents::Current().OnInterstitialAdFailedToDisplayEvent.Raise("unit", AdErrorInfo{}, AdInfo{});
    Run(0.6);
    EXPECT_TRUE(room->WinLevel->activeSelf());
    EXPECT_EQ(catalogue->Count("Inter_Completed"), 0);
    // A later load failure (the source preloading the next ad) does not show the panel again.
    AdMediationEvents::Current().OnInterstitialLoadFailedEvent.Raise("unit", AdErrorInfo{});
    Run(1.0);
    EXPECT_EQ(catalogue->Count("OnLevelComplete"), 1);
}

TEST_F(RoomControllTest, ShowWinPopupShowsThePanelInFrontAtOnce) {
    MakeRoom();
    Frame();
    auto* parent = GameObject::Create("Canvas");
    room->WinLevel->transform().SetParent(&parent->transform());
    // Added after the panel, this sibling takes index 1 and is drawn over it. Showing the panel
    // must move it from index 0 to the end.
    GameObject::Create("Other", &parent->transform());
    room->ShowWinPopup();
    Frame();
    EXPECT_TRUE(room->WinLevel->activeSelf());
    EXPECT_EQ(room->WinLevel->transform().GetSiblingIndex(), 1) << "moved to the front";
}

TEST_F(RoomControllTest, LossShowsTheFailPanelAfterOneSecondWithItsCause) {
    MakeRoom();
    MakeEnemy({0, 0, 0}, 1);
    Frame();
    // The level is decided at once, while the fail panel follows a second later. The first cause
    // is the one reported.
    room->GameOver("Water");
    room->GameOver("Hole");  // the level is decided: ignored
    EXPECT_TRUE(room->isGameOver);
    const double after = TimeUntil([&] { return room->gameOverUI->activeSelf(); });
    EXPECT_NEAR(after, 1.0, 1.5 / 60);
    EXPECT_EQ(catalogue->Count("OnLevelFailed(Water)"), 1);
    EXPECT_EQ(catalogue->Count("OnLevelFailed(Hole)"), 0);
}

// The first of a loss and a win decides the level.
TEST_F(RoomControllTest, WhicheverComesFirstDecides) {
    struct Case {
        bool deathFirst;
    };
    for (Case c : {Case{true}, Case{false}}) {
        MakeRoom();
        FakeEnemy* last = MakeEnemy({0, 0, 0}, 1);
        Frame();
        if (c.deathFirst) {
            room->GameOver("Boss");
            last->Damege(1, true, "Player");
            EXPECT_TRUE(room->enemies.empty()) << "the registry empties";
            EXPECT_FALSE(room->isWinOver) << "but the win is ignored while the monster is dead";
        } else {
            last->Damege(1, true, "Player");
            room->GameOver("Boss");
        }
        // Long enough for either ending, the fail panel after 1 s or the win panel after 0.5 s, so
        // a wrongly opened second panel would be seen too.
        Run(2.0);
        EXPECT_EQ(room->gameOverUI->activeSelf(), c.deathFirst);
        EXPECT_EQ(room->WinLevel->activeSelf(), !c.deathFirst)
            << "a death after the last kill opens no fail panel";
        EXPECT_EQ(catalogue->Count("OnLevelFailed(Boss)"), c.deathFirst ? 1 : 0);
        // The catalogue outlives the room, so its events are cleared; otherwise the loss from the
        // first case would be counted in the second.
        catalogue->events.clear();
        Destroy(&room->gameObject());
        Destroy(&last->gameObject());
        Frame();
    }
}

TEST_F(RoomControllTest, ReviveResumesTheSameLevel) {
    MakeRoom();
    FakeEnemy* a = MakeEnemy({0, 0, 0}, 1);
    // The second opponent keeps the level open after the first kill, so the loss can still decide
    // it and there is something left to win by after the revive.
    FakeEnemy* b = MakeEnemy({1, 0, 0}, 1);
    Frame();
    a->Damege(1, true, "Player");
    room->GameOver("TNT");
    Run(1.5);
    ASSERT_TRUE(room->gameOverUI->activeSelf());
    LogCapture log;
    room->Revive();
    EXPECT_TRUE(log.Contains("Revive()"));
    EXPECT_FALSE(room->isGameOver);
    EXPECT_FALSE(room->gameOverUI->activeSelf());
    EXPECT_EQ(room->countGhost(), 1) << "counters survive the revive";
    b->Damege(1, true, "Player");
    EXPECT_TRUE(room->isWinOver) << "killing the rest wins normally";
    Run(1.0);
    EXPECT_TRUE(room->WinLevel->activeSelf());
}

// The last kill is ignored while the monster is dead, and the revive does not look at the empty
// registry again. No further kill can trigger the win, so the exit is what remains.
TEST_F(RoomControllTest, AfterALastKillWhileDeadOnlyTheExitEndsTheLevel) {
    MakeRoom();
    FakeEnemy* last = MakeEnemy({0, 0, 0}, 1);
    Frame();
    room->GameOver("PvP");
    last->Damege(1, true, "Player");
    room->Revive();
    Run(2.0);
    EXPECT_FALSE(room->isWinOver);
    room->EndRoom();  // the exit trigger
    EXPECT_TRUE(room->isWinOver);
    Run(1.0);
    EXPECT_TRUE(room->WinLevel->activeSelf());
}

TEST_F(RoomControllTest, ALevelWithoutOpponentsWinsOnlyByTheExit) {
    MakeRoom();
    FakeEnemy* stranger = MakeEnemy({0, 0, 0}, 1);
    stranger->gameObject().SetActive(false);  // not registered at the scan
    Frame();
    ASSERT_TRUE(room->enemies.empty());
    stranger->gameObject().SetActive(true);
    // The registry is empty both before and after this kill. An opponent that was never registered
    // must not set off the win, so emptiness alone is not the condition.
    stranger->Damege(1, true, "Player");
    EXPECT_FALSE(room->isWinOver);
    room->EndRoom();
    room->EndRoom();
    EXPECT_EQ(catalogue->Count("OnLevelFinished"), 1) << "a second exit changes nothing";
}

}  // namespace
}  // namespace level_test
