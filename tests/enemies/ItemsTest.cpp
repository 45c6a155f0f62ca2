// Boxes, barrels, coins and the small level objects in a small level: what breaks them,
// what they leave behind, the TNT chain, coins flying to the monster and being credited,
// the counters, and the trigger volumes.
#include <algorithm>
#include <ostream>

#include "EnemyScene.h"
#include "enemies/GoldBox.h"
#include "enemies/HeartHealth.h"
#include "enemies/LevelCounters.h"
#include "enemies/LevelTriggers.h"
#include "enemies/TargetPointerLink.h"
#include "level/Vibrations.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdk/Haptics.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Text.h"

namespace enemies_test {
namespace {

// Places boxes, barrels, coins, counters and trigger volumes in a small level, breaks or touches
// them, and reads the outcome from the room, the coins in the scene and the objects' active flags.
// Each test builds the level and the monster first, then the objects and their settings, and calls
// Begin before it deals a blow or lets time pass. Blows are either direct calls or bodies dropped
// onto an object, with Run, Frame and TimeUntil moving time on. The parameterised fixtures reuse
// this scene over tables of cases.
class ItemsTest : public EnemyScene {
protected:
    void SetUp() override {
        EnemyScene::SetUp();
        // The pulse counts are static and outlive a scene, so they are cleared before and after
        // each test; otherwise a pulse from one test would be counted in the next.
        Haptics::Reset();
    }
    void TearDown() override {
        Haptics::Reset();
        EnemyScene::TearDown();
    }
    // The scene's haptics object, found by its name as the level objects look for it.
    void MakeHaptics() {
        BuildScope scope;
        GameObject::Create(Player::VibrationsObjectName)->AddComponent<Vibrations>();
    }
    // A loose body tagged `tag` dropped from just above `at`.
    GameObject* DropBall(const std::string& tag, const Vector3& at) {
        BuildScope scope;
        GameObject* ball = GameObject::Create("Ball " + tag);
        // The tag is the only thing that differs between balls dropped at the same spot, so a
        // different reaction comes from the tag and not from the shape or the fall.
        ball->tag = tag;
        ball->transform().SetPosition(at);
        ball->AddComponent<SphereCollider>()->radius = 0.3f;
        ball->AddComponent<Rigidbody>();
        return ball;
    }
    // The default is a box that drops 10 coins. With isDrop false the number in `coins` has no
    // effect on what is left behind: such a box breaks and leaves none.
    Box* MakeBox(const Vector3& at, bool isDrop = true, int coins = 10) {
        return Place(LevelPrefabs::CoinBox(isDrop, coins), at)->GetComponent<Box>();
    }
    // Counts coins still in the scene. A coin that has been credited is gone from it, which is why
    // tests wait for this to reach 0.
    static int Coins() { return static_cast<int>(FindObjectsOfType<BitCoinFly>().size()); }
};

// ------------------------------------------------------------------------ boxes

struct ContactCase {
    const char* tag;
    bool breaks;
    int pulses;
};
// gtest prints a failing parameter through this operator; without it the report would show the
// struct as raw bytes instead of the tag.
inline std::ostream& operator<<(std::ostream& os, const ContactCase& c) {
    return os << c.tag;
}

class BoxContactTest : public ItemsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(BoxContactTest, ContactBreaksTheBoxInOneGoWhateverItsHealth) {
    const ContactCase c = GetParam();
    MakeLevel();
    MakeHaptics();
    MakeMonster({0.f, 0.f, -15.f});
    Box* box = MakeBox({0.f, 0.f, 0.f});
    // A box starts with 20 health. With 500, a contact that dealt only an ordinary blow would
    // leave it standing, so the break proves that contact ignores health.
    box->health = 500;
    GameObject* debris = box->destrObject.get();
    Begin();
    EXPECT_TRUE(box->isBox);
    EXPECT_FALSE(debris->activeSelf());

    DropBall(c.tag, {0.f, kFloorY + 2.f, 0.f});
    Run(0.6);
    EXPECT_EQ(box->gameObject().activeSelf(), !c.breaks);
    EXPECT_EQ(Haptics::Count(HapticKind::HeavyImpact), c.pulses);
    // For tags that do not break the box, the checks end here: nothing may have been counted or
    // dropped, and there is no debris to follow.
    if (!c.breaks) {
        EXPECT_EQ(room->countDestroyBox, 0);
        EXPECT_EQ(Coins(), 0);
        return;
    }
    EXPECT_LE(box->health, 0);
    EXPECT_FALSE(box->boxCollider->enabled());
    EXPECT_EQ(room->countDestroyBox, 1);
    EXPECT_EQ(Coins(), 10);
    EXPECT_TRUE(debris->activeSelf());
    EXPECT_EQ(debris->transform().parent(), nullptr);
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show. The contact
    // falls somewhere in the first 0.6 s, so after 4.6 s in total the debris is less than 5 s old
    // and must exist; after 5.6 s it is at least 5 s old and must be gone.
    Ref<GameObject> debrisRef(debris);
    Run(4.0);
    EXPECT_TRUE(debrisRef);
    Run(1.0);
    EXPECT_FALSE(debrisRef) << "debris is removed 5 s after the break";
}

// The "pvp" row keeps two rules apart: that contact breaks the box but gives no pulse, while the
// other three breaking tags give exactly one.
INSTANTIATE_TEST_SUITE_P(Tags, BoxContactTest,
                         ::testing::Values(ContactCase{"Player", true, 1}, ContactCase{"Bullet", true, 1},
                                           ContactCase{"ragdoll", true, 1}, ContactCase{"pvp", true, 0},
                                           ContactCase{"Untagged", false, 0},
                                           ContactCase{"Floor", false, 0}));

TEST_F(ItemsTest, PlainBoxBreaksWithoutCoinsAndAnIgnoringBoxStands) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    Box* plain = MakeBox({-4.f, 0.f, 0.f}, false);
    Box* ignoring = MakeBox({4.f, 0.f, 0.f});
    ignoring->ignore = true;
    Begin();
    plain->DamageEnemy();
    ignoring->DamageEnemy();
    // 1000 is far above the box's 20 health, so only the ignore flag can keep it standing. Both
    // ways of dealing damage are tried because each has to respect the flag.
    ignoring->Damege(1000, true, DamageSource::Player);
    Run(0.1);
    EXPECT_FALSE(plain->gameObject().activeSelf());
    EXPECT_TRUE(ignoring->gameObject().activeSelf());
    EXPECT_EQ(ignoring->health, 20);
    // Stays 0 although the plain box broke: the room's count covers boxes that drop coins, not
    // each broken box.
    EXPECT_EQ(room->countDestroyBox, 0);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(ItemsTest, WeakBlowsWearTheBoxDownAndABrokenBoxIgnoresTheRest) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    Box* box = MakeBox({0.f, 0.f, 0.f}, true, 3);
    Begin();
    // 19 of 20 health leaves 1 and the box stands; the next blow of 1 brings it to exactly 0,
    // which already counts as broken. The two blows after that must not add to the count or burst
    // the coins again.
    box->Damege(19, false, DamageSource::Player);
    EXPECT_TRUE(box->gameObject().activeSelf());
    box->Damege(1, false, DamageSource::Player);
    EXPECT_FALSE(box->gameObject().activeSelf());
    box->Damege(1, false, DamageSource::Player);
    box->DamageEnemy();
    Run(0.1);
    EXPECT_EQ(room->countDestroyBox, 1);
    EXPECT_EQ(Coins(), 3) << "a burst happens once";
}

TEST_F(ItemsTest, KnockedBackEnemyBreaksTheBoxItFliesInto) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -3.f});
    Enemy* e = MakeEnemy({0.f, 0.f, 0.f}, true);
    // Monster, enemy and box stand in one line at z -3, 0 and 2.2, so a knock away from the
    // monster carries the enemy into the box.
    Box* box = MakeBox({0.f, 0.f, 2.2f});
    Begin();
    e->Damege(1, true, DamageSource::Player);
    // A result below zero means the condition was not met in time. Waiting up to 2 s avoids tying
    // the test to the exact moment of impact.
    ASSERT_GE(TimeUntil([&] { return !box->gameObject().activeSelf(); }, 2.0), 0.0);
    EXPECT_EQ(room->countDestroyBox, 1);
    EXPECT_EQ(e->GetHealth(), 3) << "a box costs the flying enemy nothing";
}

// ------------------------------------------------------------------------ coins

TEST_F(ItemsTest, CoinsLieForTwoSecondsThenFlyToTheMonsterAndAreCredited) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -6.f});
    Box* box = MakeBox({0.f, 0.f, 0.f});
    Begin();
    const int before = game->coins;
    box->DamageEnemy();
    // 1.9 s is just short of the 2 s rest, so no coin may have a target yet. The next 0.2 s brings
    // the total to 2.1 s, when each remaining coin must be aimed at the monster.
    Run(1.9);
    ASSERT_EQ(Coins(), 10);
    for (BitCoinFly* coin : FindObjectsOfType<BitCoinFly>()) EXPECT_FALSE(coin->target);
    EXPECT_EQ(game->coins, before);

    Run(0.2);
    for (BitCoinFly* coin : FindObjectsOfType<BitCoinFly>())
        EXPECT_EQ(coin->target.get(), &monster->gameObject());
    ASSERT_GE(TimeUntil([&] { return Coins() == 0; }, 3.0), 0.0);
    EXPECT_EQ(game->coins, before + 10);
    // The running total and the saved one are checked separately, because a credit that reached
    // only the first would be lost with the session.
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), before + 10);
}

TEST_F(ItemsTest, EveryCoinLeftIsCreditedAtOnceWhenTheLevelEnds) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    Box* box = MakeBox({0.f, 0.f, 0.f}, true, 25);
    Begin();
    const int before = game->coins;
    box->DamageEnemy();
    // At 0.5 s the coins are still in their 2 s rest and have not begun to fly, so the credit
    // checked below can only come from the end of the level.
    Run(0.5);
    ASSERT_EQ(Coins(), 25);
    room->GameOver("Water");
    Frame();
    Frame();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), before + 25);
}

TEST_F(ItemsTest, CoinBurstThrowsEveryCoinUpFromTheBurstPoint) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    Box* box = MakeBox({0.f, 0.f, 0.f});
    BitcoinPush* push = box->bitcoinPush.get();
    push->power = 6.f;
    push->rndPower = 0.5f;
    Begin();
    const Vector3 from = push->transform().position();
    box->DamageEnemy();
    // No time has passed since the blow, so the burst must mark itself as spent within the same
    // call.
    EXPECT_TRUE(push->isStop);
    Run(0.1);
    for (BitCoinFly* coin : FindObjectsOfType<BitCoinFly>()) {
        const Vector3 p = coin->transform().position();
        EXPECT_GT(p.y, from.y) << "thrown upwards";
        // Height is left out of both points to measure sideways drift alone: under 1 unit in 0.1
        // s, so the coins go mainly up and do not scatter.
        EXPECT_LT(VecMath::Distance(Vector3(p.x, 0.f, p.z), Vector3(from.x, 0.f, from.z)), 1.f);
    }
}

struct GoldCase {
    bool isDrop;
    // The number the burst holds after SetGold, not the number dropped. A plain box still holds 10
    // here, yet leaves no coins when it breaks.
    int coins;
    bool gold;
};
inline std::ostream& operator<<(std::ostream& os, const GoldCase& c) {
    return os << (c.isDrop ? "coin box" : "plain box");
}

class GoldBoxTest : public ItemsTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(GoldBoxTest, GoldBoxAbilityTurnsOnlyCoinBoxesGold) {
    const GoldCase c = GetParam();
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    GameObject* root = Place(LevelPrefabs::GoldBox(), {0.f, 0.f, 0.f});
    auto* gold = root->GetComponent<GoldBox>();
    Box* box = root->GetComponent<Box>();
    // One prefab serves both cases. The flag is set before SetGold is called, since SetGold has to
    // decide by it.
    box->isDrop = c.isDrop;
    ASSERT_FALSE(gold->meshRenderers.empty());
    MeshRenderer* look = gold->meshRenderers[0].get();
    // Kept from before the change. If SetGold painted its texture onto this shared material
    // instead of giving the renderer another one, the box would pass its own check but the one on
    // `shared` would fail.
    const MaterialPtr shared = look->sharedMaterial();
    Begin();
    gold->SetGold();
    EXPECT_EQ(gold->_bitcoinPush->Count(), c.coins);
    EXPECT_EQ(look->sharedMaterial()->GetTexture(Material::BaseMapProperty) == gold->goldTexture, c.gold);
    EXPECT_FALSE(shared->GetTexture(Material::BaseMapProperty)) << "other boxes keep their look";
    box->DamageEnemy();
    Run(0.1);
    EXPECT_EQ(Coins(), c.isDrop ? c.coins : 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, GoldBoxTest,
                         ::testing::Values(GoldCase{true, GoldBox::GoldCoins, true},
                                           GoldCase{false, 10, false}));

// ---------------------------------------------------------------------- barrels

TEST_F(ItemsTest, NuclearBarrelBreaksIntoAGreenPoolOnTheFloor) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    GameObject* barrelObject = Place(LevelPrefabs::NuclearBarrel(), {3.f, 0.f, -2.f});
    // The turn gives the later rotation check its meaning: the pool must lie unrotated, and with
    // an upright barrel facing forward a pool that merely kept the barrel's rotation would pass
    // too.
    barrelObject->transform().SetRotation(QuatMath::Euler(0.f, 40.f, 0.f));
    auto* barrel = barrelObject->GetComponent<BarrelNuke>();
    // Taken while the barrel is whole, because breaking it cuts the pool loose from its parent and
    // switches the barrel off.
    GameObject* pool = barrel->pool.get();
    Begin();
    ASSERT_FALSE(pool->activeSelf());
    // A blow of 5 leaves the barrel standing, whereas DamageEnemy breaks it at once without regard
    // to the amount left.
    barrel->Damege(5, false, DamageSource::Player);
    EXPECT_TRUE(barrelObject->activeSelf());
    barrel->DamageEnemy();
    EXPECT_FALSE(barrelObject->activeSelf());
    EXPECT_TRUE(pool->activeSelf());
    EXPECT_EQ(pool->tag, "GreenPool");
    EXPECT_EQ(pool->transform().parent(), nullptr);
    const Vector3 p = pool->transform().position();
    EXPECT_FLOAT_EQ(p.x, 3.f);
    EXPECT_FLOAT_EQ(p.z, -2.f);
    EXPECT_FLOAT_EQ(p.y, BarrelNuke::PoolHeight);
    EXPECT_LT(QuatMath::Angle(pool->transform().rotation(), QuatMath::identity), 1e-3f);
    barrel->Damege(100, true, DamageSource::Player);  // broken: nothing more happens
    Run(6.0);
    EXPECT_TRUE(pool->activeSelf()) << "the pool stays for the rest of the level";
}

TEST_F(ItemsTest, MonsterTouchBreaksABarrel) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    auto* barrel = Place(LevelPrefabs::NuclearBarrel(), {0.f, 0.f, 0.f})->GetComponent<BarrelNuke>();
    Begin();
    // The real monster waits 15 units away; a ball with its tag is enough, since the barrel reacts
    // to the tag of what touches it.
    DropBall("Player", {0.f, kFloorY + 2.5f, 0.f});
    Run(0.6);
    EXPECT_FALSE(barrel->gameObject().activeSelf());
}

TEST_F(ItemsTest, TntBlastChainsThroughBarrelsAndHurtsEachOpponentOncePerBlast) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -19.f});
    const int hp = monster->hp;
    auto* first = Place(LevelPrefabs::TNTBarrel(12.f), {0.f, 0.f, 0.f})->GetComponent<BarrelNukeTNT>();
    auto* second = Place(LevelPrefabs::TNTBarrel(12.f), {10.f, 0.f, 0.f})->GetComponent<BarrelNukeTNT>();
    // Out of reach of the first barrel and within reach of the second: about 16.5 units from one
    // and 7.2 from the other, with a range of 12. Its pool can therefore appear only if the chain
    // worked.
    auto* nuke = Place(LevelPrefabs::NuclearBarrel(), {16.f, 0.f, 4.f})->GetComponent<BarrelNuke>();
    Box* box = MakeBox({-6.f, 0.f, 6.f});
    Enemy* nearFirst = MakeEnemy({-8.f, 0.f, 0.f});   // in the first blast only
    // About 5.8 units from both barrels. Enemies here start with 2 health, so one point from each
    // blast gives 2 - 1 - 1 = 0, while the enemy hit by the first blast alone keeps 1.
    Enemy* inBoth = MakeEnemy({5.f, 0.f, 3.f});       // in both blasts
    Enemy* outside = MakeEnemy({-15.f, 0.f, -15.f});  // in neither
    Begin();
    ASSERT_EQ(room->items.size(), 4u);
    ASSERT_EQ(room->enemies.size(), 3u);
    GameObject* boom = first->boom.get();

    // 20 is enough to set the barrel off. The whole chain runs inside this call, so the checks
    // below need no time to pass.
    first->Damege(20, false, DamageSource::Player);
    EXPECT_TRUE(first->isDestroy);
    EXPECT_TRUE(second->isDestroy) << "the first blast sets off the second barrel";
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_TRUE(boom->activeSelf());
    EXPECT_EQ(boom->transform().parent(), nullptr);
    EXPECT_TRUE(nuke->pool->activeSelf()) << "a nuclear barrel in range leaves its pool";
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_EQ(nearFirst->GetHealth(), 1);
    EXPECT_FALSE(inBoth->gameObject().activeSelf()) << "one point per blast";
    EXPECT_EQ(outside->GetHealth(), 2);
    EXPECT_EQ(monster->hp, hp) << "out of range";
    // Only the enemy caught in both blasts dies, so an entry under this name must come from that
    // kill.
    const auto tnt = std::find_if(room->infoKillers.begin(), room->infoKillers.end(),
                                  [](const RoomControll::InfoKiller& k) { return k.name == "TNT"; });
    EXPECT_NE(tnt, room->infoKillers.end()) << "the kill goes to \"TNT\"";

    // Both barrels are spent by now. A second blast from either one would show as lost health or a
    // fresh chain, so the enemy left with 1 health is checked again.
    first->Damege(20, true, DamageSource::Player);
    second->DamageEnemy();
    EXPECT_EQ(nearFirst->GetHealth(), 1) << "an exploded barrel ignores blows";
}

struct MonsterBlastCase {
    float distance;
    bool dashing;
    int hpLost;
};
inline std::ostream& operator<<(std::ostream& os, const MonsterBlastCase& c) {
    return os << "at " << c.distance << (c.dashing ? " dashing" : "");
}

class TntMonsterTest : public ItemsTest, public ::testing::WithParamInterface<MonsterBlastCase> {};

TEST_P(TntMonsterTest, BlastHurtsTheMonsterByOneInRangeUnlessItDashes) {
    const MonsterBlastCase c = GetParam();
    MakeLevel();
    MakeMonster({0.f, 0.f, c.distance});
    // Set before Begin, with hp read only afterwards, so the baseline already includes what the
    // start makes of it. The monster has to outlive one point of damage, as the room must not end.
    monster->upHp = 3;
    auto* tnt = Place(LevelPrefabs::TNTBarrel(5.f), {0.f, 0.f, 0.f})->GetComponent<BarrelNukeTNT>();
    Begin();
    const int hp = monster->hp;
    // Set right before the blast, with no frame in between that could change the dash state.
    monster->isThrow = c.dashing;
    tnt->DamageEnemy();
    EXPECT_EQ(hp - monster->hp, c.hpLost);
    EXPECT_FALSE(room->isGameOver);
}

// With a range of 5, a monster at 3 is hit and one at 5.5 is just outside. The middle row keeps
// the distance at 3 and changes only the dash, so the dash alone accounts for the missing damage.
INSTANTIATE_TEST_SUITE_P(Blasts, TntMonsterTest,
                         ::testing::Values(MonsterBlastCase{3.f, false, 1}, MonsterBlastCase{3.f, true, 0},
                                           MonsterBlastCase{5.5f, false, 0}));

// -------------------------------------------------------------------- counters

struct CounterCase {
    bool isMaxGhost;
    bool isClaim;
    bool bossLevel;
    const char* atStart;
    const char* afterOneKill;
};
inline std::ostream& operator<<(std::ostream& os, const CounterCase& c) {
    return os << c.atStart;
}

class CounterGhostTest : public ItemsTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterGhostTest, KillCounterCountsOpponentsNotItems) {
    const CounterCase c = GetParam();
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    room->isBossLevel = c.bossLevel;
    std::vector<Enemy*> enemies;
    // Seven enemies in a row from x = -9 to x = 9, three units apart; index 3, the one killed
    // later, stands at x = 0.
    for (int i = 0; i < 7; ++i) enemies.push_back(MakeEnemy({-9.f + 3.f * static_cast<float>(i), 0.f, 0.f}));
    Box* box = MakeBox({0.f, 0.f, 8.f});
    Text* label = nullptr;
    CounterGhost* counter = nullptr;
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Kills");
        label = go->AddComponent<Text>();
        // The counter keeps the text it finds in the label as its prefix and puts the number after
        // it, giving "Kills 0/7" from "Kills ".
        label->text = "Kills ";
        counter = go->AddComponent<CounterGhost>();
        counter->textCount = label;
        counter->isMaxGhost = c.isMaxGhost;
        counter->isClaim = c.isClaim;
        counter->local = true;
    }
    Begin();
    Frame();
    EXPECT_EQ(label->text, c.atStart);
    // The broken box must not move the number; only the enemy does. A blow of 5 exceeds an enemy's
    // 2 health, so it dies at once.
    box->DamageEnemy();
    enemies[3]->Damege(5, false, DamageSource::Player);
    Frame();
    EXPECT_EQ(label->text, c.afterOneKill);
}

// The fixed "Kills 5" needs isClaim and a boss level together, with isMaxGhost off. Dropping the
// boss level brings back the plain count, and isMaxGhost wins over both and shows the count out of
// seven.
INSTANTIATE_TEST_SUITE_P(Captions, CounterGhostTest,
                         ::testing::Values(CounterCase{true, false, false, "Kills 0/7", "Kills 1/7"},
                                           CounterCase{false, false, false, "Kills 0", "Kills 1"},
                                           CounterCase{false, true, true, "Kills 5", "Kills 5"},
                                           CounterCase{false, true, false, "Kills 0", "Kills 1"},
                                           CounterCase{true, true, true, "Kills 0/7", "Kills 1/7"}));

TEST_F(ItemsTest, BoxCounterShowsTheCoinBoxesBroken) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -15.f});
    Box* a = MakeBox({-4.f, 0.f, 0.f});
    Box* b = MakeBox({0.f, 0.f, 0.f});
    Box* plain = MakeBox({4.f, 0.f, 0.f}, false);
    Text* label = nullptr;
    {
        BuildScope scope;
        GameObject* go = GameObject::Create("Boxes");
        label = go->AddComponent<Text>();
        auto* counter = go->AddComponent<TextDestroyBox>();
        counter->textCount = label;
        // Unlike the kill counter, this one takes its prefix from a field and not from the label's
        // starting text.
        counter->prefix = "x";
    }
    Begin();
    EXPECT_EQ(label->text, "x0");
    a->DamageEnemy();
    b->DamageEnemy();
    // The third box breaks as well but drops no coins, so the label must read x2 and not x3.
    plain->DamageEnemy();
    Frame();
    EXPECT_EQ(label->text, "x2");
}

// -------------------------------------------------------------- trigger volumes

TEST_F(ItemsTest, ConfettiBoxGoesOffWhenTheMonsterWalksIn) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -10.f});
    GameObject* group = Place(LevelPrefabs::ConfettiBox(), {6.f, 0.f, 0.f});
    auto* confity = group->GetComponentInChildren<ConfityBox>();
    Begin();
    // An untagged ball goes in first, to show that the volume filters by what enters and does not
    // fire on just any body.
    DropBall("Untagged", {6.f, kFloorY + 0.4f, 0.f});
    Run(0.3);
    EXPECT_TRUE(confity->gameObject().activeSelf()) << "only the monster sets it off";
    EXPECT_FALSE(confity->confity->activeSelf());
    // The monster is moved straight into the volume; the short run afterwards gives physics time
    // to notice the overlap.
    monster->transform().SetPosition({6.f, kFloorY, 0.f});
    Run(0.2);
    EXPECT_FALSE(confity->gameObject().activeSelf());
    EXPECT_TRUE(confity->confity->activeSelf());
}

// Whatever else crosses the exit (a coin from a burst box, a thrown body, a loose ball) the
// room goes on; the monster stepping in ends it.
TEST_F(ItemsTest, ExitBlockEndsTheRoomOnlyForTheMonster) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -10.f});
    MakeEnemy({10.f, 0.f, 10.f});
    GameObject* exit = Place(LevelPrefabs::ExitBlock(), {0.f, 0.f, 5.f});
    Begin();
    Run(0.3);
    // Confirms that starting the level does not win it, so a later isWinOver must come from
    // something crossing the exit.
    ASSERT_FALSE(room->isWinOver);
    {
        BuildScope scope;
        GameObject* coin = Instantiate(LevelPrefabs::Coin(), Vector3(0.f, kFloorY + 1.f, 4.f));
        // At 4 units a second from z = 4, the coin reaches the exit's centre at z = 5 after about
        // 0.25 s and is past it before the 0.5 s run ends, unless something slows it.
        coin->GetComponent<Rigidbody>()->SetVelocity({0.f, 0.f, 4.f});
    }
    DropBall("Untagged", {-1.f, kFloorY + 1.f, 5.f});
    DropBall("ragdoll", {1.f, kFloorY + 1.f, 5.f});
    Run(0.5);
    EXPECT_FALSE(room->isWinOver) << "a coin, a ball or a body crossing the exit does not end the room";
    EXPECT_TRUE(exit->activeSelf());

    monster->transform().SetPosition({0.f, kFloorY, 5.f});
    Run(0.2);
    EXPECT_TRUE(room->isWinOver);
    EXPECT_FALSE(exit->activeSelf());
}

// ------------------------------------------------------------- target pointers

// Stands in for the overlay's arrow: records what it is aimed at.
class RecordingAim : public Component, public PointerAim {
public:
    Ref<GameObject> aimedAt;
    // Starts as Boss, which no check expects, so an arrow that was created but never aimed cannot
    // pass for an enemy's or a heart's.
    ArrowSpecial kind = ArrowSpecial::Boss;
    void SetTarget(GameObject* target, ArrowSpecial arrowSpecial) override {
        aimedAt = target;
        kind = arrowSpecial;
    }
};

TEST_F(ItemsTest, WakingTheRoomGivesEveryEnemyAndHeartAnArrow) {
    MakeLevel();
    MakeMonster({0.f, 0.f, -10.f});
    GameObject* canvas = nullptr;
    {
        BuildScope scope;
        canvas = GameObject::Create("Canvas");
    }
    room->transformCanvas = canvas;
    // The builder runs once for each arrow the room makes, so every pointer gets a RecordingAim of
    // its own and the targets do not overwrite one another.
    room->targetPointerTemplate = Prefab{"Pointer", [] {
                                             GameObject* go = GameObject::Create("Pointer");
                                             go->AddComponent<RecordingAim>();
                                             return go;
                                         }};
    Enemy* e = MakeEnemy({5.f, 0.f, 5.f});
    GameObject* heart = Place(LevelPrefabs::Heart(), {-5.f, 0.f, 5.f});
    Begin();
    EXPECT_EQ(canvas->transform().childCount(), 0);
    room->ActivateEnemy();
    // One arrow for the enemy and one for the heart; the monster gets none.
    ASSERT_EQ(canvas->transform().childCount(), 2);
    // Target and kind are collected as pairs and then searched, so the test does not depend on the
    // order in which the room makes its arrows.
    std::vector<std::pair<GameObject*, ArrowSpecial>> aims;
    for (Transform* t : canvas->transform().children()) {
        auto* aim = t->gameObject().GetComponent<RecordingAim>();
        ASSERT_NE(aim, nullptr);
        aims.emplace_back(aim->aimedAt.get(), aim->kind);
    }
    EXPECT_NE(std::find(aims.begin(), aims.end(), std::make_pair(&e->gameObject(), ArrowSpecial::Enemy)),
              aims.end());
    EXPECT_NE(std::find(aims.begin(), aims.end(), std::make_pair(heart, ArrowSpecial::Health)), aims.end());
}

}  // namespace
}  // namespace enemies_test
