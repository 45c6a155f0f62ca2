// Bodies as the game drives them: knock-backs, kinematic switches, falling through a
// hole, layers, ragdolls, forces and constraints.
#include <cmath>
#include <string>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// A run that never slows below 0.05 leaves stepsToRest at -1, which the test's check for more than
// 0 turns into a failure.
struct KnockbackResult {
    float distance = 0.f;
    float restSpeed = 1e9f;
    int stepsToRest = -1;
};

// The box rests flat and needs no help to stay upright, while the capsule stands on a round end
// and gets its rotation frozen in RunKnockback.
enum class BodyShape { Box, UprightCapsule };

// An enemy-sized body on a large floor takes the game's knock-back impulse of 25.
KnockbackResult RunKnockback(BodyShape shape) {
    KnockbackResult r;
    // Each run builds its own engine and drops it at return, so two runs start from the same state
    // and can be compared exactly.
    Engine engine;
    MakeFloor(200.f);
    GameObject* enemy = GameObject::Create("Enemy");
    auto* rb = enemy->AddComponent<Rigidbody>();
    if (shape == BodyShape::Box) {
        // Both shapes start standing on the floor's top at y = 0: the box's centre is 0.5 up, the
        // capsule's 1.
        enemy->transform().SetPosition({0.f, 0.5f, 0.f});
        enemy->AddComponent<BoxCollider>();
    } else {
        enemy->transform().SetPosition({0.f, 1.f, 0.f});
        enemy->AddComponent<CapsuleCollider>();
        // Friction acts at the capsule's foot and would tip it over; with rotation frozen it
        // slides as the box does.
        rb->constraints = RigidbodyConstraints::FreezeRotation;
    }
    // Settling comes before start is read, so the measured distance holds the slide and not the
    // first contact with the floor.
    engine.RunFor(0.5);
    Vector3 start = enemy->transform().position();
    // A diagonal direction, so friction has to act along two axes at once. Normalized it is about
    // (0.447, 0, 0.894), which gives an impulse of (11.2, 0, 22.4), of length 25.
    Vector3 d = VecMath::Normalized(Vector3(1.f, 0.f, 2.f));
    rb->AddForce({d.x * 25.f, 0.f, d.z * 25.f}, ForceMode::Impulse);
    for (int step = 1; step <= 600; ++step) {
        engine.Tick(Time::fixedDeltaTime());
        // AddForce changes the velocity only when a step runs, so a body that has not set off yet
        // would look like one at rest. The first two ticks are therefore not judged.
        if (step > 2 && glm::length(rb->velocity()) < 0.05f) {
            r.stepsToRest = step;
            break;
        }
    }
    // One more second shows that the body stays at rest and did not just pass through a slow
    // moment; the distance is read after it and includes any last creep.
    engine.RunFor(1.0);
    r.restSpeed = glm::length(rb->velocity());
    r.distance = VecMath::Distance(start, enemy->transform().position());
    return r;
}

class KnockbackTest : public ::testing::TestWithParam<BodyShape> {};

// Runs the same knock-back twice and compares the results with each other before checking them
// against the friction formula.
TEST_P(KnockbackTest, ImpulseSlidesARepeatableDistanceAndComesToRest) {
    KnockbackResult first = RunKnockback(GetParam());
    KnockbackResult second = RunKnockback(GetParam());
    // Exact equality on a float is intended: equal input has to give an equal slide, and a
    // tolerance would hide a run that depends on leftover state.
    EXPECT_EQ(first.distance, second.distance);
    EXPECT_EQ(first.stepsToRest, second.stepsToRest);
    // 25 units per second against friction 0.6 slides about v^2 / (2 * 0.6 * g) = 53 units.
    EXPECT_GT(first.distance, 40.f);
    EXPECT_LT(first.distance, 60.f);
    // Friction slows the body by 0.6 * 9.81 = 5.9 a second, so it stops after about 25 / 5.9 = 4.2
    // s or 212 steps, well within the 600 steps of 0.02 s.
    ASSERT_GT(first.stepsToRest, 0) << "still moving after 12 s";
    EXPECT_LT(first.restSpeed, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, KnockbackTest, ::testing::Values(BodyShape::Box, BodyShape::UprightCapsule),
                         [](const auto& info) {
                             return std::string(info.param == BodyShape::Box ? "Box" : "UprightCapsule");
                         });

// Takes one ball through dynamic, kinematic and dynamic again, checking at each change what is
// kept and what is dropped.
TEST_F(PhysicsTest, KinematicSwitchStopsAndRestartsPhysics) {
    MakeFloor();
    GameObject* ball = MakeBall("Ball", {0.f, 10.f, 0.f});
    auto* rb = ball->GetComponent<Rigidbody>();
    Steps(15);
    // 15 steps are 0.3 s of falling, about -2.9 units per second. The ball needs this speed here,
    // or the later check that it was forgotten would prove nothing.
    ASSERT_LT(rb->velocity().y, -2.f);

    rb->isKinematic = true;
    // The switch gets one step to take effect before the height is noted; from then on the height
    // must not change at all.
    Steps(1);
    float held = ball->transform().position().y;
    Steps(25);
    EXPECT_EQ(ball->transform().position().y, held);
    EXPECT_EQ(rb->velocity(), Vector3(0.f));
    // A kinematic body goes where its transform is put.
    ball->transform().SetPosition({2.f, 6.f, 0.f});
    Steps(2);
    RaycastHit hit;
    // The ray asks the physics world, not the transform, so it shows that the collider followed
    // the move. The ball's top is at 6 + 0.5 = 6.5.
    ASSERT_TRUE(Physics::Raycast({2.f, 9.f, 0.f}, Vec3::down, 10.f, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 6.5f, 1e-3f);

    rb->isKinematic = false;
    Steps(1);
    // Physics starts over from rest, not from the speed it had before the switch.
    EXPECT_NEAR(rb->velocity().y, -9.81f * Time::fixedDeltaTime(), 1e-3f);
    Steps(24);
    // 25 steps in all are 0.5 s, a fall of about 1.25 from y = 6, so the ball is below 5.
    EXPECT_LT(ball->transform().position().y, 6.f - 1.f);
}

// Follows one capsule through standing, falling as a trigger and standing again, with its
// ContactLog recording the whole time; the counts at the end therefore cover both lives.
TEST_F(PhysicsTest, CapsuleMadeTriggerFallsThroughTheFloorAndStandsAgainWhenSolid) {
    MakeFloor();
    GameObject* monster = GameObject::Create("Monster");
    monster->transform().SetPosition({0.f, 1.f, 0.f});
    auto* rb = monster->AddComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* capsule = monster->AddComponent<CapsuleCollider>();
    auto* log = monster->AddComponent<ContactLog>();
    engine.RunFor(1.0);
    ASSERT_NEAR(monster->transform().position().y, 1.f, 0.03f);

    capsule->isTrigger = true;
    engine.RunFor(1.0);
    // A second of free fall is about 4.9 units, so the centre goes from 1 to about -3.9.
    EXPECT_LT(monster->transform().position().y, -2.f);
    // Changing the kind of collider while it touches ends the collision and begins a trigger
    // overlap, which in turn ends when the capsule has fallen clear of the floor.
    EXPECT_EQ(log->Count("CollisionExit Floor"), 1);
    EXPECT_EQ(log->Count("TriggerEnter Floor"), 1);
    EXPECT_EQ(log->Count("TriggerExit Floor"), 1);

    // Revived: solid again, put back on the floor.
    capsule->isTrigger = false;
    monster->transform().SetPosition({0.f, 1.5f, 0.f});
    // Moving a body does not stop it, so the speed of the fall, almost 10 units per second after
    // one second, has to be cleared by hand.
    rb->SetVelocity(Vec3::zero);
    engine.RunFor(1.0);
    EXPECT_NEAR(monster->transform().position().y, 1.f, 0.03f);
    // One enter from the first landing and one from this one.
    EXPECT_EQ(log->Count("CollisionEnter Floor"), 2);
}

// The layer the body is given, and whether the wall on kWall should let it through.
struct LayerCase {
    const char* name;
    int layer;
    bool passesWall;
};

// Shared scene for the layer tests: a floor and a wall on layers of their own and a ball between
// them that cannot roll. Tests put the ball on a layer after Scene() returns.
class LayerScene : public PhysicsTest {
protected:
    static constexpr int kFloor = 8, kWall = 9, kGhost = 10;
    // A ghost only ever touches the floor.
    GameObject* Scene() {
        // The loop also covers kGhost itself, so two ghosts would ignore each other. Just the pair
        // of ghost and floor is left as it was.
        for (int l = 0; l < PhysicsWorld::kLayerCount; ++l)
            if (l != kFloor) Physics::IgnoreLayerCollision(kGhost, l);
        MakeFloor()->layer = kFloor;
        // The wall spans x = 2.5 to 3.5, so a ball of radius 0.5 that is stopped by it rests with
        // its centre at x = 2.
        MakeBox("Wall", {3.f, 1.f, 0.f}, {1.f, 2.f, 10.f})->layer = kWall;
        GameObject* body = MakeBall("Body", {0.f, 0.5f, 0.f});
        body->GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
        return body;
    }
};

class LayerTest : public LayerScene, public ::testing::WithParamInterface<LayerCase> {};

// Sends the body at the wall at 8 units per second. Against friction 0.6 it would slide about 64 /
// (2 * 0.6 * 9.81) = 5.4 units, enough to get past the wall. A centre beyond 4 means the ball has
// cleared the far face at 3.5; a blocked one stops near 2.
TEST_P(LayerTest, OnlyTheLayerMatrixDecidesWhetherTheWallStopsTheBody) {
    GameObject* body = Scene();
    body->layer = GetParam().layer;
    auto* rb = body->GetComponent<Rigidbody>();
    Steps(2);
    rb->SetVelocity({8.f, 0.f, 0.f});
    engine.RunFor(1.5);
    float x = body->transform().position().x;
    if (GetParam().passesWall)
        EXPECT_GT(x, 4.f);
    else
        EXPECT_LT(x, 2.5f);
    // Either way it stayed on the floor.
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);
}

// The 10 must equal LayerScene::kGhost, which is protected and cannot be named here; a change to
// one needs the other.
INSTANTIATE_TEST_SUITE_P(Layers, LayerTest,
                         ::testing::Values(LayerCase{"Default", 0, false}, LayerCase{"Ghost", 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The layer changes while the ball and the wall are already in contact, so the existing contact
// has to be dropped, not just new ones refused.
TEST_F(LayerScene, ABodyTurnedGhostWhilePressingTheWallGoesThrough) {
    GameObject* body = Scene();
    auto* rb = body->GetComponent<Rigidbody>();
    // A force lasts for a single step, so a steady push has to be added again before each one. 20
    // less friction of about 5.9 leaves an acceleration near 14.
    auto press = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            rb->AddForce({20.f, 0.f, 0.f}, ForceMode::Acceleration);
            Steps(1);
        }
    };
    // At 14 the two units to the wall take about 0.53 s, so the rest of this second is spent
    // pressing against it.
    press(50);
    EXPECT_NEAR(body->transform().position().x, 2.f, 0.05f);
    body->layer = kGhost;
    press(50);
    EXPECT_GT(body->transform().position().x, 3.5f);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);
}

// A static collider's new layer is seen at the next step, though nothing of it moved.
TEST_F(LayerScene, AGhostRestingOnTheFloorFallsOnceTheFloorLeavesItsLayer) {
    GameObject* body = Scene();
    body->layer = kGhost;
    Steps(60);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);
    GameObject* floor = GameObject::Find("Floor");
    ASSERT_NE(floor, nullptr);
    // kWall is one of the layers a ghost ignores, so the floor stops holding the ball although
    // neither has moved.
    floor->layer = kWall;
    // 30 steps are 0.6 s, enough to fall about 1.8 units from y = 0.5.
    Steps(30);
    EXPECT_LT(body->transform().position().y, 0.f);
}

// Each pair is set in one order and read in the other, both when ignoring and when restoring it.
TEST_F(PhysicsTest, LayerMatrixIsSymmetricAndRefusesBadLayers) {
    Physics::IgnoreLayerCollision(3, 7);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    Physics::IgnoreLayerCollision(7, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
    LogCapture capture;
    // 32 is one past the last layer. The capture has to exist before this call to see its error.
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "layers must be 0 to 31"));
}

// kinematicRoot puts a kinematic body and a trigger capsule on the root above the bones; joints
// ties each bone to its parent bone.
struct RagdollCase {
    const char* name;
    bool kinematicRoot;
    bool joints;
};

class RagdollTest : public PhysicsTest, public ::testing::WithParamInterface<RagdollCase> {};

// Builds five bones nested under one root, lets them drop and checks that each body moves by
// itself although their transforms are parented to each other.
TEST_P(RagdollTest, BonesUnderOneRootFallAndLandEachOnItsOwn) {
    const RagdollCase& c = GetParam();
    MakeFloor();
    GameObject* root = GameObject::Create("Enemy");
    root->transform().SetPosition({0.f, 3.f, 0.f});
    if (c.kinematicRoot) {
        root->AddComponent<Rigidbody>()->isKinematic = true;
        root->AddComponent<CapsuleCollider>()->isTrigger = true;
    }
    auto bone = [&](const char* name, Transform* parent, const Vector3& pos, float radius) {
        // Positions are in world space, whatever the parent: the bones all lie at y = 3, like the
        // root, and are not stacked on top of it.
        GameObject* b = MakeBall(name, pos, radius, parent);
        b->tag = "ragdoll";
        // The pelvis hangs directly under the root and gets no joint, so nothing ties the ragdoll
        // to a root that stays in the air.
        if (c.joints && parent != &root->transform()) {
            auto* joint = b->AddComponent<CharacterJoint>();
            // The parent's Rigidbody has to exist by now, so bones must be made from the pelvis
            // outwards.
            joint->connectedBody = parent->gameObject().GetComponent<Rigidbody>();
        }
        return b;
    };
    // Laid out flat, as a body thrown down: legs, pelvis, spine, head along x.
    GameObject* pelvis = bone("Pelvis", &root->transform(), {0.f, 3.f, 0.f}, 0.3f);
    GameObject* spine = bone("Spine", &pelvis->transform(), {0.6f, 3.f, 0.f}, 0.25f);
    GameObject* head = bone("Head", &spine->transform(), {1.1f, 3.f, 0.f}, 0.2f);
    GameObject* legL = bone("LegL", &pelvis->transform(), {-0.55f, 3.f, -0.3f}, 0.2f);
    GameObject* legR = bone("LegR", &pelvis->transform(), {-0.55f, 3.f, 0.3f}, 0.2f);
    std::vector<GameObject*> bones{pelvis, spine, head, legL, legR};
    float headToSpine = VecMath::Distance(head->transform().position(), spine->transform().position());

    // The drop takes about 0.75 s; the rest of the time lets the bones settle.
    engine.RunFor(2.5);
    // A kinematic root with nothing solid stays out of the world; its trigger is an object of its own.
    EXPECT_EQ(world().objectCount(), 1 + 5 + (c.kinematicRoot ? 1 : 0));
    for (GameObject* b : bones) {
        float y = b->transform().position().y;
        // The radii run from 0.2 to 0.3, so a bone lying on the floor has its centre between these
        // two bounds.
        EXPECT_LT(y, 0.5f) << b->name;
        EXPECT_GT(y, 0.15f) << b->name << " fell through the floor";
    }
    // The hierarchy is untouched and the root stays where it was.
    EXPECT_EQ(head->transform().parent(), &spine->transform());
    // The falling bones are children of the root, but their motion must not be carried up to it.
    EXPECT_EQ(root->transform().position(), Vector3(0.f, 3.f, 0.f));
    if (c.joints) {
        float after = VecMath::Distance(head->transform().position(), spine->transform().position());
        EXPECT_NEAR(after, headToSpine, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Roots, RagdollTest,
                         ::testing::Values(RagdollCase{"LooseBones", false, false},
                                           RagdollCase{"Jointed", false, true},
                                           RagdollCase{"JointedUnderKinematicRoot", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A chain of four bones is carried by its root while kinematic, then switched to dynamic between
// two steps. It must fall from where it was carried to, not from where it was made.
TEST_F(PhysicsTest, RagdollCarriedKinematicFallsFromWhereItWasWhenSwitchedOn) {
    MakeFloor();
    GameObject* root = GameObject::Create("Enemy");
    root->transform().SetPosition({0.f, 2.f, 0.f});
    std::vector<Rigidbody*> bones;
    Transform* parent = &root->transform();
    for (int i = 0; i < 4; ++i) {
        // The centres are 0.5 apart with a radius of 0.2, leaving gaps of 0.1, so the joints hold
        // the spacing and not the colliders.
        GameObject* b =
            MakeBall("Bone" + std::to_string(i), {0.5f * static_cast<float>(i), 2.f, 0.f}, 0.2f, parent);
        auto* rb = b->GetComponent<Rigidbody>();
        rb->isKinematic = true;
        if (i > 0)
            b->AddComponent<CharacterJoint>()->connectedBody = parent->gameObject().GetComponent<Rigidbody>();
        bones.push_back(rb);
        parent = &b->transform();
    }
    // Walked along by its root, as an animated enemy is.
    for (int i = 0; i < 50; ++i) {
        root->transform().Translate({0.1f, 0.f, 0.f});
        Steps(1);
    }
    // The last bone started at 1.5 and was carried 50 * 0.1 = 5 units, although the bone itself
    // was never moved directly.
    EXPECT_NEAR(bones[3]->position().x, 6.5f, 1e-4f);
    EXPECT_EQ(bones[3]->position().y, 2.f);

    // All four switch before the next step runs, so no step sees a chain that is half kinematic.
    for (Rigidbody* rb : bones) rb->isKinematic = false;
    // Pushing one end sideways makes the joints work: the spacing has to survive a pull and not
    // just a straight drop.
    bones[0]->AddForce({0.f, 0.f, 3.f}, ForceMode::VelocityChange);
    engine.RunFor(2.0);
    for (size_t i = 0; i < bones.size(); ++i) {
        Vector3 p = bones[i]->position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(p.y, 0.2f, 0.05f);
        // The bones were at x = 5 to 6.5 at the switch. Had they gone back to their first places
        // they would be between 0 and 1.5.
        EXPECT_GT(p.x, 4.f);
        // Still one chain: the joints formed at the switch hold the bones apart as they were.
        if (i > 0) {
            EXPECT_NEAR(VecMath::Distance(p, bones[i - 1]->position()), 0.5f, 0.05f);
        }
    }
    EXPECT_GT(bones[0]->position().z, 0.2f);
}

// One mode with the speed that the same amount of 10 should give through it.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float amount;
    float expectedSpeed;  // after one step, mass 2
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Adds a force and a torque once and reads the velocity before the step, after it and one step
// later.
TEST_P(ForceModeTest, ChangesVelocityByTheModesRule) {
    GameObject* ball = MakeBall("Ball", Vec3::zero);
    auto* rb = ball->GetComponent<Rigidbody>();
    // Without gravity and angular drag, what is measured comes from the force and the torque
    // alone.
    rb->useGravity = false;
    rb->angularDrag = 0.f;
    rb->mass = 2.f;
    Steps(1);
    rb->AddForce({GetParam().amount, 0.f, 0.f}, GetParam().mode);
    rb->AddTorque({0.f, GetParam().amount, 0.f}, GetParam().mode);
    EXPECT_EQ(rb->velocity().x, 0.f);  // applied by the step, not before
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);
    // Just the direction is checked, as the size of the spin also depends on the ball's inertia.
    EXPECT_GT(rb->angularVelocity().y, 0.f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedSpeed, 1e-4f);  // once, not every step
}

// Impulse divides by mass: 10 / 2 = 5. VelocityChange is taken as it is: 10. Force divides by mass
// and spreads over time: 10 / 2 * 0.02 = 0.1. Acceleration leaves mass out: 10 * 0.02 = 0.2. The
// 0.02 is the step length the test runs with.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Impulse", ForceMode::Impulse, 10.f, 5.f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.f, 10.f},
                                           ForceCase{"Force", ForceMode::Force, 10.f, 10.f / 2.f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.f,
                                                     10.f * 0.02f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DragTakesEachStepsShareWhenTheStepLengthChanges) {
    // Drag slows a body by 1 / (1 + drag * dt) a step, whatever the step's length. The
    // sliding body is queued by nothing once it moves: only the new length can retune it.
    GameObject* ball = MakeBall("Ball", Vec3::zero);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 2.f;
    rb->SetVelocity({10.f, 0.f, 0.f});
    Steps(10);
    // 1 / 1.04 taken ten times leaves about 6.76 of the 10 units per second.
    float expected = 10.f * std::pow(1.f / (1.f + 2.f * 0.02f), 10.f);
    ASSERT_NEAR(rb->velocity().x, expected, expected * 1e-3f);
    engine.clock().fixedDeltaTime = 0.01f;
    Steps(50);
    // 1 / 1.02 taken fifty times leaves about 2.51. Had the body kept the share for 0.02 s steps
    // it would be down to about 0.95, far outside the tolerance.
    expected *= std::pow(1.f / (1.f + 2.f * 0.01f), 50.f);
    EXPECT_NEAR(rb->velocity().x, expected, expected * 2e-3f);
}

// Pushes and turns the ball along free and frozen axes alike, so each frozen one has something to
// resist.
TEST_F(PhysicsTest, ConstraintsFreezeTheChosenAxes) {
    GameObject* ball = MakeBall("Ball", {0.f, 5.f, 0.f});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    rb->AddForce({3.f, 3.f, 0.f}, ForceMode::VelocityChange);
    rb->AddTorque({5.f, 5.f, 5.f}, ForceMode::VelocityChange);
    Steps(25);
    EXPECT_EQ(ball->transform().position().y, 5.f);  // no gravity, no push on a frozen axis
    // 25 steps at 3 units per second are 0.5 s * 3 = 1.5 along the free axis.
    EXPECT_NEAR(ball->transform().position().x, 1.5f, 0.02f);
    EXPECT_LT(QuatMath::Angle(ball->transform().rotation(), QuatMath::identity), 0.01f);

    // Lifting the constraints has to bring gravity back to a body that was held at its height
    // until now.
    rb->constraints = RigidbodyConstraints::None;
    Steps(10);
    EXPECT_LT(ball->transform().position().y, 5.f);
}

// What happens to one of a row of kinematic pushers half-way through their run.
enum class PusherFate {
    Keeps,
    Destroyed,
    DestroyedThenTheLastToo,  // the last one takes the first one's place in any list, then goes
    TurnsDynamic,
    Disabled,
    DisabledAndBack,
    TurnsDynamicAndBack
};

// One row of the table: the fate and the index of the pusher that meets it. The index matters
// because taking out the first, a middle or the last entry disturbs a list differently.
struct PusherCase {
    const char* name;
    int changed;  // which of the four pushers meets the fate
    PusherFate fate;
};

// Four pushers run side by side, each towards its own crate, and one of them meets its fate after
// half a second.
class KinematicPusherRowTest : public PhysicsTest, public ::testing::WithParamInterface<PusherCase> {};

// Every kinematic pusher that is still kinematic and enabled keeps following its moves,
// reports its velocity and shoves its crate, whatever happened to the others; the one
// that was changed does what its new state says.
TEST_P(KinematicPusherRowTest, TheOthersKeepMovingAndPushing) {
    const PusherCase& c = GetParam();
    MakeFloor();
    constexpr int kPushers = 4;
    GameObject* pushers[kPushers];
    GameObject* crates[kPushers];
    for (int i = 0; i < kPushers; ++i) {
        // Rows are 3 apart and the boxes 1 wide, so no pusher or crate reaches its neighbour.
        const float z = 3.f * static_cast<float>(i);
        crates[i] = MakeBox("Crate" + std::to_string(i), {2.f, 0.5f, z}, Vec3::one);
        crates[i]->AddComponent<Rigidbody>();
        pushers[i] = MakeBox("Pusher" + std::to_string(i), {0.f, 0.5f, z}, Vec3::one);
        pushers[i]->AddComponent<Rigidbody>()->isKinematic = true;
        // The pusher's front is at 0.5 and the crate's back at 1.5. At 2 units per second the gap
        // closes after 0.5 s, about when the fate strikes.
        pushers[i]->AddComponent<Mover>()->velocity = {2.f, 0.f, 0.f};
    }
    engine.RunFor(0.5);
    GameObject* changed = pushers[c.changed];
    const Vector3 changedAt = changed->transform().position();
    switch (c.fate) {
        case PusherFate::Keeps:
            break;
        case PusherFate::Destroyed:
        case PusherFate::DestroyedThenTheLastToo:
            Destroy(changed);
            // The slot is cleared because the object will be gone; the loops below skip null
            // entries, and changed is not used again for these fates.
            pushers[c.changed] = nullptr;
            break;
        case PusherFate::TurnsDynamic:
        case PusherFate::TurnsDynamicAndBack:
            // The Mover goes off first, so it does not go on driving a body that should now fall
            // freely.
            changed->GetComponent<Mover>()->SetEnabled(false);
            changed->GetComponent<Rigidbody>()->isKinematic = false;
            changed->transform().SetPosition(changedAt + Vector3(0.f, 3.f, 0.f));
            break;
        case PusherFate::Disabled:
        case PusherFate::DisabledAndBack:
            changed->SetActive(false);
            break;
    }
    engine.RunFor(1.5);
    if (c.fate == PusherFate::TurnsDynamic) {
        // Dropped from 3 above its place, it lands on the floor.
        EXPECT_NEAR(changed->transform().position().y, 0.5f, 0.1f);
    }
    if (c.fate == PusherFate::Disabled) {
        EXPECT_EQ(changed->transform().position(), changedAt);
    }
    // Undoes the switch in full, including the place: the pusher fell while dynamic and has to
    // start again behind its crate.
    if (c.fate == PusherFate::TurnsDynamicAndBack) {
        changed->GetComponent<Rigidbody>()->isKinematic = true;
        changed->GetComponent<Mover>()->SetEnabled(true);
        changed->transform().SetPosition(changedAt);
    }
    if (c.fate == PusherFate::DisabledAndBack) changed->SetActive(true);
    // The last pusher goes after the others have run 1.5 s without the first, so any reordering
    // from the first removal has already been put to use.
    if (c.fate == PusherFate::DestroyedThenTheLastToo) {
        Destroy(pushers[kPushers - 1]);
        pushers[kPushers - 1] = nullptr;
    }
    const bool changedMovesAgain = c.fate == PusherFate::Keeps || c.fate == PusherFate::TurnsDynamicAndBack ||
                                   c.fate == PusherFate::DisabledAndBack;
    // Positions are taken afresh here, since a pusher that paused is behind the others; each is
    // then judged by its own advance of 2 units in one second.
    Vector3 before[kPushers];
    for (int i = 0; i < kPushers; ++i)
        if (pushers[i]) before[i] = pushers[i]->transform().position();
    engine.RunFor(1.0);
    for (int i = 0; i < kPushers; ++i) {
        // The null test has to come first, as the loop reads through the pointer right after it.
        if (!pushers[i] || (i == c.changed && !changedMovesAgain)) continue;
        SCOPED_TRACE(pushers[i]->name);
        EXPECT_NEAR(pushers[i]->transform().position().x, before[i].x + 2.f, 0.05f);
        EXPECT_NEAR(pushers[i]->transform().position().z, before[i].z, 1e-4f);
        EXPECT_NEAR(pushers[i]->GetComponent<Rigidbody>()->velocity().x, 2.f, 0.01f);
        // Pusher and crate touch with their centres 1 apart. 0.8 allows a little overlap but not a
        // pusher that slid through its crate.
        EXPECT_GT(crates[i]->transform().position().x, pushers[i]->transform().position().x + 0.8f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KinematicPusherRowTest,
    ::testing::Values(PusherCase{"NothingChanges", 0, PusherFate::Keeps},
                      PusherCase{"FirstIsDestroyed", 0, PusherFate::Destroyed},
                      PusherCase{"LastIsDestroyed", 3, PusherFate::Destroyed},
                      PusherCase{"FirstThenLastAreDestroyed", 0, PusherFate::DestroyedThenTheLastToo},
                      PusherCase{"SecondTurnsDynamic", 1, PusherFate::TurnsDynamic},
                      PusherCase{"FirstTurnsDynamicAndBack", 0, PusherFate::TurnsDynamicAndBack},
                      PusherCase{"ThirdIsSwitchedOff", 2, PusherFate::Disabled},
                      PusherCase{"FirstIsSwitchedOffAndOn", 0, PusherFate::DisabledAndBack}),
    [](const ::testing::TestParamInfo<PusherCase>& info) { return std::string(info.param.name); });

// One pusher without the row: 2 s at 2 units per second bring it to x = 4, and the crate it meets
// on the way has to be about one unit ahead.
TEST_F(PhysicsTest, KinematicMovePositionPushesWhatIsInTheWay) {
    MakeFloor();
    GameObject* crate = MakeBox("Crate", {2.f, 0.5f, 0.f}, Vec3::one);
    crate->AddComponent<Rigidbody>();
    GameObject* pusher = MakeBox("Pusher", {0.f, 0.5f, 0.f}, Vec3::one);
    auto* rb = pusher->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    pusher->AddComponent<Mover>()->velocity = {2.f, 0.f, 0.f};
    engine.RunFor(2.0);
    EXPECT_NEAR(pusher->transform().position().x, 4.f, 0.05f);
    EXPECT_NEAR(rb->velocity().x, 2.f, 0.01f);
    EXPECT_GT(crate->transform().position().x, 4.8f);
}

TEST_F(PhysicsTest, TeleportedDynamicBodyKeepsItsVelocity) {
    GameObject* ball = MakeBall("Ball", Vec3::zero);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({1.f, 0.f, 0.f});
    Steps(5);
    ball->transform().SetPosition({10.f, 0.f, 0.f});
    Steps(5);
    // Five steps at 1 unit per second add 0.1 to the new place, so the jump neither stopped the
    // ball nor counted as speed.
    EXPECT_NEAR(ball->transform().position().x, 10.1f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheMaskedLayers) {
    GameObject* floor = MakeFloor();
    floor->layer = 8;
    GameObject* zone = MakeBox("Zone", {0.f, 2.f, 0.f}, Vec3::one);
    zone->GetComponent<BoxCollider>()->isTrigger = true;

    RaycastHit hit;
    // The direction has length 2 on purpose. The distance must still be in world units: from y = 5
    // to the zone's top at 2.5, not half of that.
    ASSERT_TRUE(Physics::Raycast({0.f, 5.f, 0.f}, {0.f, -2.f, 0.f}, 10.f, hit));
    EXPECT_EQ(hit.collider, zone->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // With triggers ignored the ray passes through the zone and reaches the floor behind it.
    ASSERT_TRUE(Physics::Raycast({0.f, 5.f, 0.f}, Vec3::down, hit, 10.f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, floor->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.999f);
    EXPECT_EQ(hit.transform, &floor->transform());

    // The mask has every layer but the floor's, and the zone is ignored as a trigger, so nothing
    // is left to hit.
    EXPECT_FALSE(
        Physics::Raycast({0.f, 5.f, 0.f}, Vec3::down, 10.f, ~(1 << 8), QueryTriggerInteraction::Ignore));
    // A reach of 4 ends at y = 1, short of the floor.
    EXPECT_FALSE(Physics::Raycast({0.f, 5.f, 0.f}, Vec3::down, 4.f, Physics::AllLayers,
                                  QueryTriggerInteraction::Ignore));
    // A zero vector has no direction to follow; the answer is no hit.
    EXPECT_FALSE(Physics::Raycast({0.f, 5.f, 0.f}, Vec3::zero, 10.f));
}

TEST_F(PhysicsTest, OverlapSphereListsEachTouchedColliderOnce) {
    GameObject* floor = MakeFloor();
    GameObject* cart = GameObject::Create("Cart");
    // The two boxes share the cart's body, so the query has to name the collider that was touched
    // and not merely the body.
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* a = MakeBox("A", {1.f, 1.f, 0.f}, Vec3::one, &cart->transform());
    GameObject* b = MakeBox("B", {-1.f, 1.f, 0.f}, Vec3::one, &cart->transform());
    GameObject* far = MakeBall("Far", {10.f, 1.f, 0.f});
    far->GetComponent<Rigidbody>()->isKinematic = true;

    // No step has run yet, so this also needs new colliders to be visible to queries at once. The
    // floor is 1 below the centre and B starts 1.5 away, both beyond 0.6.
    auto found = Physics::OverlapSphere({1.f, 1.f, 0.f}, 0.6f);
    EXPECT_EQ(found, (std::vector<Collider*>{a->GetComponent<Collider>()}));
    // The boxes begin 0.5 to either side and the floor 1 below, all within 1.2, while Far is 10
    // away.
    found = Physics::OverlapSphere({0.f, 1.f, 0.f}, 1.2f);
    EXPECT_EQ(found.size(), 3u);  // both boxes and the floor
    EXPECT_NE(std::find(found.begin(), found.end(), b->GetComponent<Collider>()), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), floor->GetComponent<Collider>()), found.end());
    floor->layer = 8;
    found = Physics::OverlapSphere({0.f, 1.f, 0.f}, 1.2f, ~(1 << 8));
    EXPECT_EQ(found.size(), 2u);
}

// A ragdoll switched off (kinematic parts, colliders off) is no work for the simulation:
// its parts and their joint stay out of Bullet's world. Switched on, they are back in the
// same step, fall together and stay jointed; switched off again, they leave again.
TEST_F(PhysicsTest, SwitchedOffRagdollLeavesTheWorldAndComesBackInOneStep) {
    MakeFloor();
    GameObject* hips = MakeBox("Hips", {0.f, 3.f, 0.f}, {0.8f, 1.f, 0.5f});
    auto* hipsBody = hips->AddComponent<Rigidbody>();
    GameObject* head = MakeBall("Head", {0.f, 3.8f, 0.f}, 0.3f, &hips->transform());
    auto* headBody = head->GetComponent<Rigidbody>();
    auto* neck = head->AddComponent<CharacterJoint>();
    neck->connectedBody = hipsBody;
    // The anchor is a point in the head's own space, as neckOnHips reads it. The head's underside
    // at 3.8 - 0.3 = 3.5 meets the hips' top at 3 + 0.5.
    neck->anchor = Vector3(0.f, -0.3f, 0.f);
    std::vector<Collider*> parts{hips->GetComponent<Collider>(), head->GetComponent<Collider>()};
    // Bodies and colliders switch together, with no step in between.
    auto switchRagdoll = [&](bool on) {
        hipsBody->isKinematic = headBody->isKinematic = !on;
        for (Collider* c : parts) c->SetEnabled(on);
    };
    switchRagdoll(false);
    Steps(5);
    EXPECT_EQ(world().objectCount(), 1) << "only the floor";
    // Carried about while off, as an animated model carries its bones.
    hips->transform().SetPosition({2.f, 3.f, 0.f});
    Steps(2);
    EXPECT_EQ(hips->transform().position(), Vector3(2.f, 3.f, 0.f));

    switchRagdoll(true);
    Steps(1);
    EXPECT_EQ(world().objectCount(), 3) << "both parts in the step that switched them on";
    EXPECT_LT(hips->transform().position().y, 3.f) << "falling from that step on";
    // The neck: where the joint holds the head, seen from the hips.
    auto neckOnHips = [&] {
        return hips->transform().InverseTransformPoint(head->transform().TransformPoint(neck->anchor));
    };
    const Vector3 neckAt = neckOnHips();
    engine.RunFor(2.0);
    // The hips are 0.8 by 1 by 0.5, so their centre rests between 0.25 and 0.5 when they lie on a
    // face.
    EXPECT_LT(hips->transform().position().y, 1.f);
    EXPECT_GT(hips->transform().position().y, 0.2f);
    EXPECT_LT(VecMath::Distance(neckOnHips(), neckAt), 0.05f) << "the joint holds the head on";

    switchRagdoll(false);
    Steps(1);
    EXPECT_EQ(world().objectCount(), 1);
    // Read after the step that took the switch, so the exact comparison below does not include the
    // last bit of falling.
    const Vector3 restingAt = hips->transform().position();
    Steps(10);
    EXPECT_EQ(hips->transform().position(), restingAt) << "kinematic again: nothing moves it";
}

// A joint follows a change of its connected body after it formed: it holds the new body,
// and with none it holds its own body to the point of the world where it is.
TEST_F(PhysicsTest, AJointHoldsTheConnectedBodyItIsGivenLater) {
    // Makes a kinematic box that stays in the air and moves only when the test places it.
    auto anchorAt = [&](const char* name, const Vector3& at) {
        GameObject* go = MakeBox(name, at, {0.4f, 0.4f, 0.4f});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return go;
    };
    GameObject* first = anchorAt("First", {0.f, 5.f, 0.f});
    GameObject* second = anchorAt("Second", {0.f, 5.f, 2.f});
    GameObject* ball = MakeBall("Ball", {0.f, 4.f, 0.f}, 0.3f);
    auto* joint = ball->AddComponent<CharacterJoint>();
    joint->connectedBody = first->GetComponent<Rigidbody>();
    engine.RunFor(0.5);
    // Falling freely for 0.5 s would have taken the ball from 4 to about 2.8.
    ASSERT_GT(ball->transform().position().y, 3.5f) << "hangs from the first anchor";

    // Shifts an anchor by 1 along x and returns how far the ball followed within a second: near 0
    // if the joint does not hold that anchor, clearly more if it does.
    auto pulledBy = [&](GameObject* anchor) {
        const Vector3 before = ball->transform().position();
        anchor->transform().SetPosition(anchor->transform().position() + Vector3(1.f, 0.f, 0.f));
        engine.RunFor(1.0);
        return ball->transform().position().x - before.x;
    };
    joint->connectedBody = second->GetComponent<Rigidbody>();
    Steps(1);
    EXPECT_LT(std::fabs(pulledBy(first)), 0.1f) << "the first anchor no longer holds it";
    EXPECT_GT(pulledBy(second), 0.5f) << "the second one does";

    joint->connectedBody = nullptr;
    Steps(1);
    EXPECT_LT(std::fabs(pulledBy(second)), 0.1f) << "held to the world, not to an anchor";
    // More than a second without a joint would have dropped it by about 5.
    EXPECT_GT(ball->transform().position().y, 3.f) << "and still held up";
}

// A joint whose connected body is not a body yet holds nothing; it forms once that body
// comes, with nothing else changed.
TEST_F(PhysicsTest, AJointFormsWhenTheBodyItWaitsForComes) {
    // Made while its object is off: the world has never seen the anchor's body.
    GameObject* anchor = MakeBox("Anchor", {0.f, 5.f, 0.f}, {0.4f, 0.4f, 0.4f});
    anchor->SetActive(false);
    auto* anchorBody = anchor->AddComponent<Rigidbody>();
    anchorBody->isKinematic = true;
    GameObject* ball = MakeBall("Ball", {0.f, 4.f, 0.f}, 0.3f);
    ball->AddComponent<CharacterJoint>()->connectedBody = anchorBody;
    Steps(10);
    // Ten steps are 0.2 s, a fall of about 0.2; the joint must not have fixed the ball to the
    // world in the meantime.
    ASSERT_LT(ball->transform().position().y, 3.99f) << "falls while there is nothing to hold it";

    anchor->SetActive(true);
    Steps(1);
    // The height is taken where the joint forms. Without one, the next second would cost at least
    // 4.9 units, ten times the 0.5 allowed.
    const float heldAt = ball->transform().position().y;
    engine.RunFor(1.0);
    EXPECT_GT(ball->transform().position().y, heldAt - 0.5f) << "held once the anchor is a body";
}

}  // namespace
}  // namespace physics_test
