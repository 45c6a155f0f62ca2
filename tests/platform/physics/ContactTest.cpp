// Contact and trigger callbacks: when they come, who hears them, what they carry, and
// what happens when colliders go away or change kind while touching.
#include "PhysicsScene.h"

namespace physics_test {
namespace {

using Runs = std::vector<std::string>;

// One ball lands, rests and is lifted off, with a log on each side so that both views of the same
// contact can be compared.
TEST_F(PhysicsTest, DroppedBodyEntersStaysThenExitsWhenLifted) {
    GameObject* floor = MakeFloor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = MakeBall("Ball", {0.f, 2.f, 0.f});
    auto* log = ball->AddComponent<ContactLog>();

    engine.RunFor(1.5);
    // Runs() shows a series of equal events as one entry, so the stays of many steps appear once
    // and the order of the kinds can be compared.
    EXPECT_EQ(log->Runs(), (Runs{"CollisionEnter Floor", "CollisionStay Floor"}));
    EXPECT_EQ(floorLog->Runs(), (Runs{"CollisionEnter Ball", "CollisionStay Ball"}));
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);

    // What the landing ball was told: the floor pushes it up, and it came down fast.
    const Collision& hit = log->lastEnter;
    EXPECT_EQ(hit.collider, floor->GetComponent<BoxCollider>());
    // The floor has a collider but no Rigidbody, so this field is null for the ball while the
    // collider and the transform are set.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &floor->transform());
    ASSERT_FALSE(log->lastEnterContacts.empty());
    EXPECT_GT(log->lastEnterContacts[0].normal.y, 0.99f);
    EXPECT_NEAR(log->lastEnterContacts[0].point.y, 0.f, 0.05f);
    EXPECT_EQ(log->lastEnterContacts[0].thisCollider, ball->GetComponent<SphereCollider>());
    // Falling 1.5 units gives about sqrt(2 * 9.81 * 1.5) = 5.4. The value is the other side's
    // velocity seen from the listener, hence positive for the ball and negative for the floor.
    EXPECT_GT(hit.relativeVelocity.y, 4.f);  // the floor rushes up at the ball
    EXPECT_GT(hit.impulse.y, 0.f);
    // The floor hears the mirror image.
    EXPECT_LT(floorLog->lastEnter.relativeVelocity.y, -4.f);
    EXPECT_EQ(floorLog->lastEnter.rigidbody, ball->GetComponent<Rigidbody>());

    // The ball is moved away, not pushed, so the exit has to come from the contact being gone.
    // Three steps from rest drop it by just about 0.02.
    ball->transform().SetPosition({0.f, 10.f, 0.f});
    Steps(3);
    EXPECT_EQ(log->Runs(), (Runs{"CollisionEnter Floor", "CollisionStay Floor", "CollisionExit Floor"}));
    EXPECT_EQ(floorLog->Count("CollisionExit Ball"), 1);
    EXPECT_LT(ball->transform().position().y, 10.f);
    EXPECT_GT(ball->transform().position().y, 9.9f);
}

// Which side is the trigger, and whether the ball is driven as a kinematic body or flies by its
// own velocity.
struct PassCase {
    const char* name;
    bool zoneIsTrigger;
    bool ballIsTrigger;
    bool ballKinematic;
};

class TriggerPassTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// The ball starts at -4 and crosses a zone from -1 to 1. With radius 0.25 it touches from about
// -1.25 to 1.25, or 0.55 s to 1.05 s at 5 units per second, so two seconds cover the whole
// passage.
TEST_P(TriggerPassTest, ReportsEnterAndExitOnceAsBodyPassesThrough) {
    const PassCase& c = GetParam();
    GameObject* zone = MakeBox("Zone", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f});
    zone->GetComponent<BoxCollider>()->isTrigger = c.zoneIsTrigger;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = MakeBall("Ball", {-4.f, 1.f, 0.f}, 0.25f);
    ball->GetComponent<SphereCollider>()->isTrigger = c.ballIsTrigger;
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // A kinematic body does not fly by a set velocity, so a Mover carries it; both ways cover the
    // same path at the same speed.
    if (c.ballKinematic) {
        rb->isKinematic = true;
        ball->AddComponent<Mover>()->velocity = {5.f, 0.f, 0.f};
    } else {
        rb->SetVelocity({5.f, 0.f, 0.f});
    }
    auto* log = ball->AddComponent<ContactLog>();

    engine.RunFor(2.0);
    EXPECT_EQ(log->Runs(), (Runs{"TriggerEnter Zone", "TriggerStay Zone", "TriggerExit Zone"}));
    EXPECT_EQ(zoneLog->Runs(), (Runs{"TriggerEnter Ball", "TriggerStay Ball", "TriggerExit Ball"}));
    // Runs() folds repeats together and would hide an enter sent twice in a row, so the counts are
    // checked as well.
    EXPECT_EQ(log->Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(log->Count("TriggerExit Zone"), 1);
    // A trigger pushes nothing: the ball crossed at full speed.
    EXPECT_NEAR(ball->transform().position().x, 6.f, 0.2f);
    EXPECT_NEAR(ball->transform().position().y, 1.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TriggerPassTest,
                         ::testing::Values(PassCase{"DynamicThroughStaticTrigger", true, false, false},
                                           PassCase{"DynamicTriggerThroughStaticBox", false, true, false},
                                           PassCase{"KinematicThroughStaticTrigger", true, false, true},
                                           PassCase{"KinematicTriggerThroughStaticBox", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pairs are found once a step, after every move is in: a collider put somewhere between
// steps is paired by the next one, whichever side moved and whether it moved or jumped.
TEST_F(PhysicsTest, ColliderPutSomewhereBetweenStepsIsPairedByTheNextStep) {
    GameObject* zone = MakeBox("Zone", {20.f, 1.f, 0.f}, {2.f, 2.f, 2.f});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* ball = MakeBall("Ball", {0.f, 1.f, 0.f}, 0.25f);
    ball->GetComponent<Rigidbody>()->isKinematic = true;
    auto* log = ball->AddComponent<ContactLog>();
    // Nothing may be heard while the two are 20 apart; this gives the later counts a clean start.
    Steps(5);
    ASSERT_TRUE(log->Runs().empty());

    // The static trigger jumps onto the resting ball, and away.
    zone->transform().SetPosition({0.f, 1.f, 0.f});
    // Exactly one step after each jump: an enter or exit that came a step late would fail here.
    // The stay has not come yet either.
    Steps(1);
    EXPECT_EQ(log->Runs(), (Runs{"TriggerEnter Zone"}));
    zone->transform().SetPosition({20.f, 1.f, 0.f});
    Steps(1);
    EXPECT_EQ(log->Count("TriggerExit Zone"), 1);

    // The ball jumps into the trigger, and away.
    ball->transform().SetPosition({20.f, 1.f, 0.f});
    Steps(1);
    // The log is never cleared, so this second enter adds to the one from the zone's jump.
    EXPECT_EQ(log->Count("TriggerEnter Zone"), 2);
    ball->transform().SetPosition({0.f, 1.f, 0.f});
    Steps(1);
    EXPECT_EQ(log->Count("TriggerExit Zone"), 2);
}

TEST_F(PhysicsTest, PairsWithoutADynamicBodyOrATriggerReportNothing) {
    // A kinematic body through a static box and through another kinematic body, and static
    // triggers on a static box and on each other: no side has anything to report.
    GameObject* wall = MakeBox("Wall", {0.f, 1.f, 0.f}, {2.f, 2.f, 2.f});
    GameObject* pillar = MakeBox("Pillar", {0.f, 1.f, 5.f}, {2.f, 2.f, 2.f});
    GameObject* staticZone = MakeBox("StaticZone", {0.f, 1.f, 5.f}, {1.f, 1.f, 1.f});
    staticZone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* innerZone = MakeBox("InnerZone", {0.f, 1.f, 5.f}, {0.5f, 0.5f, 0.5f});
    innerZone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* mover = MakeBall("Mover", {-4.f, 1.f, 0.f}, 0.25f);
    mover->GetComponent<Rigidbody>()->isKinematic = true;
    mover->AddComponent<Mover>()->velocity = {5.f, 0.f, 0.f};
    // Other waits at x = 2 in Mover's path, which leads from -4 through the wall and on to 6.
    GameObject* other = MakeBall("Other", {2.f, 1.f, 0.f}, 0.25f);
    other->GetComponent<Rigidbody>()->isKinematic = true;
    std::vector<ContactLog*> logs;
    // InnerZone gets no log of its own; the pillar and StaticZone around it would hear of it if
    // anything were reported.
    for (GameObject* go : {wall, pillar, staticZone, mover, other})
        logs.push_back(go->AddComponent<ContactLog>());

    engine.RunFor(2.0);
    // The text after << is evaluated only when the check fails, that is when events is not empty,
    // so front() is valid there.
    for (ContactLog* log : logs)
        EXPECT_TRUE(log->events.empty()) << log->name() << ": " << log->events.front();
    EXPECT_NEAR(mover->transform().position().x, 6.f, 0.2f);
    EXPECT_EQ(world().contactPairCount(), 0);
}

// A cart without a collider of its own carries two child boxes; they form one body in the world,
// but contacts are still counted for each collider.
TEST_F(PhysicsTest, ChildCollidersMakeOneBodyAndBothObjectsHear) {
    MakeFloor();
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().SetPosition({0.f, 2.f, 0.f});
    cart->AddComponent<Rigidbody>();
    auto* cartLog = cart->AddComponent<ContactLog>();
    GameObject* left = MakeBox("Left", {-1.f, 2.f, 0.f}, {0.5f, 0.5f, 0.5f}, &cart->transform());
    GameObject* right = MakeBox("Right", {1.f, 2.f, 0.f}, {0.5f, 0.5f, 0.5f}, &cart->transform());
    auto* leftLog = left->AddComponent<ContactLog>();

    engine.RunFor(1.5);
    EXPECT_EQ(world().objectCount(), 2);  // the floor and one compound body
    // The child has no Rigidbody itself and finds the one on its parent.
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), cart->GetComponent<Rigidbody>());
    // Resting on the two child boxes: the cart's origin sits a quarter unit up.
    EXPECT_NEAR(cart->transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(left->transform().position().x, -1.f, 0.02f);
    EXPECT_EQ(leftLog->Count("CollisionEnter Floor"), 1);
    // The rigidbody's object hears the contacts of each of its colliders.
    EXPECT_EQ(cartLog->Count("CollisionEnter Floor"), 2);
    EXPECT_EQ(right->GetComponent<Collider>()->bounds().center.y, right->transform().position().y);
}

// Four ways for a touching ball to leave: by its own object, for good, by its collider alone, or
// through its parent.
enum class Removal { Deactivate, Destroy, DisableCollider, DisableParent };

// The expected numbers differ by way of leaving, because only a disabled collider leaves the body
// and its listener in place.
struct RemovalCase {
    const char* name;
    Removal how;
    int objectsAfter;   // collision objects left in the world
    int ballHearsExit;  // the leaving side's own object is told only if it is still there
};

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

// Whatever way the ball goes, the floor hears exactly one exit and no contact pair is left behind;
// where the object was switched off, it must also be able to return.
TEST_P(RemovalTest, RemovesTheBodyAndReportsTheExit) {
    const RemovalCase& c = GetParam();
    GameObject* floor = MakeFloor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* holder = GameObject::Create("Holder");
    // The ball sits under a holder so that it can be switched off without touching it, through its
    // parent.
    GameObject* ball = MakeBall("Ball", {0.f, 0.6f, 0.f}, 0.5f, &holder->transform());
    auto* log = ball->AddComponent<ContactLog>();
    engine.RunFor(0.5);
    ASSERT_EQ(floorLog->Count("CollisionEnter Ball"), 1);
    ASSERT_EQ(world().objectCount(), 2);

    switch (c.how) {
        case Removal::Deactivate:
            ball->SetActive(false);
            break;
        case Removal::Destroy:
            Destroy(ball);
            break;
        case Removal::DisableCollider:
            ball->GetComponent<Collider>()->SetEnabled(false);
            break;
        case Removal::DisableParent:
            holder->SetActive(false);
            break;
    }
    Steps(3);
    EXPECT_EQ(world().objectCount(), c.objectsAfter);
    EXPECT_EQ(floorLog->Count("CollisionExit Ball"), 1);
    EXPECT_EQ(world().contactPairCount(), 0);
    // After Destroy the log went with the ball, so the pointer must not be read.
    if (c.how != Removal::Destroy) {
        EXPECT_EQ(log->Count("CollisionExit Floor"), c.ballHearsExit);
    }

    if (c.how == Removal::Deactivate || c.how == Removal::DisableParent) {
        // Back again: back in the world, and touching anew.
        ball->transform().SetPosition({0.f, 0.6f, 0.f});
        // Either of the two may be the one that was switched off; turning both on covers both
        // cases, and it does nothing to the one that was already on.
        holder->SetActive(true);
        ball->SetActive(true);
        engine.RunFor(0.5);
        EXPECT_EQ(world().objectCount(), 2);
        // A second enter proves that the old contact was forgotten and not resumed as a stay.
        EXPECT_EQ(floorLog->Count("CollisionEnter Ball"), 2);
    }
}

// Switching off the object leaves just the floor, and the ball's log hears nothing. A disabled
// collider leaves two objects and a log that hears its exit.
INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Values(RemovalCase{"Deactivate", Removal::Deactivate, 1, 0},
                                           RemovalCase{"Destroy", Removal::Destroy, 1, 0},
                                           // The body stays, shapeless, and falls through.
                                           RemovalCase{"DisableCollider", Removal::DisableCollider, 2, 1},
                                           RemovalCase{"DisableParent", Removal::DisableParent, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without gravity the ball floats inside the zone, so the destruction is the only thing that can
// end the overlap.
TEST_F(PhysicsTest, DestroyedTriggerTellsTheBodyInsideAtOnce) {
    GameObject* zone = MakeBox("Zone", {0.f, 0.f, 0.f}, {4.f, 4.f, 4.f});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* ball = MakeBall("Ball", {0.f, 0.f, 0.f});
    ball->GetComponent<Rigidbody>()->useGravity = false;
    auto* log = ball->AddComponent<ContactLog>();
    Steps(2);
    ASSERT_EQ(log->Count("TriggerEnter Zone"), 1);

    Destroy(zone);
    engine.Tick(1 / 60.f);  // the exit comes while the zone still exists, at the end of this frame
    EXPECT_EQ(log->Count("TriggerExit Zone"), 1);
    // More steps follow to show that the exit is not sent again once the zone is gone.
    Steps(3);
    EXPECT_EQ(log->Count("TriggerExit Zone"), 1);
    EXPECT_EQ(log->Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(world().objectCount(), 1);
}

TEST_F(PhysicsTest, TogglingTriggerEndsOneKindOfContactAndStartsTheOther) {
    GameObject* floor = MakeFloor();
    GameObject* ball = MakeBall("Ball", {0.f, 0.5f, 0.f});
    auto* log = ball->AddComponent<ContactLog>();
    engine.RunFor(0.5);
    ASSERT_EQ(log->Count("CollisionEnter Floor"), 1);

    floor->GetComponent<Collider>()->isTrigger = true;
    engine.RunFor(1.0);
    // The collision has to end before the trigger overlap begins, and each kind goes through its
    // full enter, stay and exit.
    EXPECT_EQ(log->Runs(), (Runs{"CollisionEnter Floor", "CollisionStay Floor", "CollisionExit Floor",
                                 "TriggerEnter Floor", "TriggerStay Floor", "TriggerExit Floor"}));
    // With radius 0.5, a centre below -0.6 puts even the top of the ball under the floor's
    // surface.
    EXPECT_LT(ball->transform().position().y, -0.6f);
}

// The callback changes both bodies and queries the world while contacts are still being delivered;
// the checks afterwards make sure that no exit is lost or sent twice.
TEST_F(PhysicsTest, CallbacksMayChangeTheWorldTheyAreToldAbout) {
    GameObject* floor = MakeFloor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = MakeBall("Ball", {0.f, 1.f, 0.f});
    // Resting on the floor from the start, so it has a contact that hiding it must end.
    GameObject* bystander = MakeBall("Bystander", {3.f, 0.5f, 0.f});
    auto* log = ball->AddComponent<ContactLog>();
    log->onCollisionEnter = [&](const Collision&) {
        // Bounce off, hide the other ball and switch off our own collider, all mid-delivery.
        ball->GetComponent<Rigidbody>()->AddForce({0.f, 5.f, 0.f}, ForceMode::VelocityChange);
        bystander->SetActive(false);
        ball->GetComponent<Collider>()->SetEnabled(false);
        RaycastHit hit;
        // Queries have to work from inside a callback too, even right after the changes above.
        EXPECT_TRUE(Physics::Raycast({0.f, 5.f, 0.f}, Vec3::down, 10.f, hit));
    };
    engine.RunFor(0.5);
    EXPECT_EQ(log->Count("CollisionEnter Floor"), 1);
    EXPECT_EQ(log->Count("CollisionExit Floor"), 1);
    EXPECT_EQ(floorLog->Count("CollisionExit Ball"), 1);
    EXPECT_EQ(floorLog->Count("CollisionExit Bystander"), 1);
    // The ball lands after about 0.32 s and is sent up at 5; the remaining 0.18 s of gravity take
    // off less than 2.
    EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().y, 0.f);
    EXPECT_EQ(world().objectCount(), 2);  // floor and the shapeless ball
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Second touches the floor and the zone when First's callback removes it, so two contacts of an
// object that is not part of the running callback have to end during delivery.
TEST_F(PhysicsTest, ObjectDestroyedAtOnceInsideACallbackEndsItsContactsSafely) {
    GameObject* floor = MakeFloor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* first = MakeBall("First", {-2.f, 0.5f, 0.f});
    GameObject* second = MakeBall("Second", {2.f, 0.5f, 0.f});
    GameObject* zone = MakeBox("Zone", {2.f, 0.5f, 0.f}, {3.f, 3.f, 3.f});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Steps(5);
    ASSERT_EQ(floorLog->Count("CollisionEnter Second"), 1);
    ASSERT_EQ(zoneLog->Count("TriggerEnter Second"), 1);

    bool destroyed = false;
    // Holds pointers to a victim and to a flag of the test, which outlives the steps that use it.
    struct Killer : Component {
        GameObject* victim = nullptr;
        bool* done = nullptr;
        void OnCollisionStay(const Collision&) override {
            // Stays keep coming step after step; without the flag the next one would destroy a
            // victim that no longer exists.
            if (*done) return;
            *done = true;
            // DestroyNow takes the object away inside the callback, while Destroy would wait for
            // the end of the frame.
            Engine::Current()->DestroyNow(victim);
        }
    };
    auto* killer = first->AddComponent<Killer>();
    killer->victim = second;
    killer->done = &destroyed;
    Steps(3);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(floorLog->Count("CollisionExit Second"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit Second"), 1);
    EXPECT_EQ(world().objectCount(), 3);  // floor, zone, first
    // The pair left is First on the floor. Zone and floor overlap too, but two static colliders
    // make no contact pair.
    EXPECT_EQ(world().contactPairCount(), 1);
}

}  // namespace
}  // namespace physics_test
