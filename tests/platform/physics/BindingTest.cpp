// Which body a collider belongs to, as rigidbodies come and go and objects change parent
// or scale at run time.
#include "PhysicsScene.h"

namespace physics_test {
namespace {

// One crate passes through three states here: a collider with no body, a collider owned by a
// dynamic body, and a lone collider again after the body is destroyed.
TEST_F(PhysicsTest, RigidbodyAddedLaterTakesItsCollidersAlongAndLeavesThemStaticWhenRemoved) {
    MakeFloor();
    GameObject* crate = MakeBox("Crate", {0.f, 3.f, 0.f}, Vec3::one);
    Steps(10);
    EXPECT_EQ(crate->transform().position().y, 3.f);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);

    auto* rb = crate->AddComponent<Rigidbody>();
    Steps(10);
    EXPECT_LT(crate->transform().position().y, 2.9f);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), rb);
    // Still two, the floor and the crate: gaining a body must replace the crate's static object,
    // not add a second one beside it.
    EXPECT_EQ(world().objectCount(), 2);

    Destroy(rb);
    Steps(1);
    // Read only after the step that follows Destroy, so the height compared below is one at which
    // the body is already gone.
    const float y = crate->transform().position().y;
    Steps(10);
    EXPECT_EQ(crate->transform().position().y, y);
    EXPECT_EQ(world().objectCount(), 2);  // the floor and the crate, static again
    // Still solid: a ball dropped on it lands on top.
    GameObject* ball = MakeBall("Ball", {0.f, y + 2.f, 0.f});
    engine.RunFor(1.5);
    // The unit crate's top is at y + 0.5, and the ball's radius of 0.5 puts its resting centre at
    // y + 1.
    EXPECT_NEAR(ball->transform().position().y, y + 1.f, 0.03f);
}

TEST_F(PhysicsTest, ChildColliderTakenOffItsBodyStaysBehindAsAStaticCollider) {
    GameObject* cart = GameObject::Create("Cart");
    cart->transform().SetPosition({0.f, 5.f, 0.f});
    cart->AddComponent<Rigidbody>()->isKinematic = true;
    cart->AddComponent<Mover>()->velocity = {2.f, 0.f, 0.f};
    // The position is in world space: as a local offset under the cart, y = 5 would lift the box
    // to 10, above the start of the rays cast below.
    GameObject* left = MakeBox("Left", {-1.f, 5.f, 0.f}, Vec3::one, &cart->transform());
    GameObject* right = MakeBox("Right", {1.f, 5.f, 0.f}, Vec3::one, &cart->transform());
    Steps(25);
    // Two child colliders count as one object because both belong to the cart's body.
    EXPECT_EQ(world().objectCount(), 1);

    left->transform().SetParent(nullptr);
    const float leftX = left->transform().position().x;
    Steps(25);
    EXPECT_EQ(world().objectCount(), 2);
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    // 50 steps at 2 units a second end at x = 2, which makes a step 0.02 s.
    EXPECT_NEAR(cart->transform().position().x, 2.f, 0.02f);
    RaycastHit hit;
    // Left was let go near x = 0. Had the cart still carried it, it would now span about 0.5 to
    // 1.5 and this ray would miss it.
    ASSERT_TRUE(Physics::Raycast({leftX, 9.f, 0.f}, Vec3::down, 10.f, hit));
    EXPECT_EQ(hit.collider, left->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_TRUE(Physics::Raycast({right->transform().position().x, 9.f, 0.f}, Vec3::down, 10.f, hit));
    EXPECT_EQ(hit.collider, right->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, cart->GetComponent<Rigidbody>());
    // For a collider under a body, the hit reports the body's transform, not that of the child
    // that was struck.
    EXPECT_EQ(hit.transform, &cart->transform());
}

TEST_F(PhysicsTest, ShapesFollowTheScaleOfTheirObjects) {
    GameObject* pillar = MakeBox("Pillar", Vec3::zero, Vec3::one);
    pillar->transform().SetLocalScale({2.f, 4.f, 2.f});
    GameObject* holder = GameObject::Create("Holder");
    holder->transform().SetPosition({10.f, 0.f, 0.f});
    holder->transform().SetLocalScale(Vector3(3.f));
    GameObject* orb = GameObject::Create("Orb", &holder->transform());
    orb->transform().SetLocalPosition(Vec3::zero);
    orb->AddComponent<SphereCollider>()->radius = 0.5f;

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, hit));
    // Unit height times scale 4, centred on y = 0, puts the top at 2.
    EXPECT_NEAR(hit.point.y, 2.f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({10.f, 10.f, 0.f}, Vec3::down, 20.f, hit));
    // The orb has no scale of its own; its parent's 3 turns the radius of 0.5 into 1.5.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(pillar->GetComponent<Collider>()->bounds().size().y, 4.f, 1e-4f);

    pillar->transform().SetLocalScale({2.f, 1.f, 2.f});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0.f, 10.f, 0.f}, Vec3::down, 20.f, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);

    // On a body's own object: a new scale of the object, or of its parent, reaches the shape.
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->transform().SetPosition({20.f, 0.f, 0.f});
    // The crate sits exactly on the carrier's origin, so scaling the carrier later resizes the
    // crate without moving it from under the ray.
    GameObject* crate = MakeBox("Crate", {20.f, 0.f, 0.f}, Vec3::one, &carrier->transform());
    crate->AddComponent<Rigidbody>()->isKinematic = true;
    Steps(1);
    const auto crateTop = [&] {
        Steps(1);
        // A miss gives -1, which matches none of the expected heights and so fails the check.
        return Physics::Raycast({20.f, 10.f, 0.f}, Vec3::down, 20.f, hit) ? hit.point.y : -1.f;
    };
    EXPECT_NEAR(crateTop(), 0.5f, 1e-3f);
    crate->transform().SetLocalScale(Vector3(2.f));
    EXPECT_NEAR(crateTop(), 1.f, 1e-3f);
    carrier->transform().SetLocalScale(Vector3(2.f));
    // Both scales multiply: 2 * 2 makes the crate 4 high, with its top at 2.
    EXPECT_NEAR(crateTop(), 2.f, 1e-3f);
}

TEST_F(PhysicsTest, ZeroSizedColliderIsReportedAndKeptTiny) {
    LogCapture capture;
    GameObject* flat = MakeBox("Flat", Vec3::zero, {1.f, 0.f, 1.f});
    Steps(1);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Flat'"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "size.y"));
    RaycastHit hit;
    // The flat box must still be there to hit, so the warning does not mean the collider was
    // dropped.
    EXPECT_TRUE(Physics::Raycast({0.f, 5.f, 0.f}, Vec3::down, 10.f, hit));
    EXPECT_EQ(hit.collider, flat->GetComponent<Collider>());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BrokenNumbersAreRefusedWithTheObjectNamed) {
    MakeFloor();
    GameObject* ball = MakeBall("Ball", {0.f, 0.5f, 0.f});
    auto* rb = ball->GetComponent<Rigidbody>();
    Steps(5);
    LogCapture capture;
    const float nan = std::nanf("");
    rb->SetVelocity({nan, 0.f, 0.f});
    rb->AddForce({0.f, nan, 0.f}, ForceMode::Impulse);
    rb->MovePosition({nan, nan, nan});
    // One message for each of the three calls; a single bad component is enough to refuse the
    // whole vector.
    EXPECT_EQ(capture.Count("'Ball': the value is not finite; ignored"), 3);
    ball->transform().SetPosition({nan, 1.f, 0.f});
    Steps(3);
    // Three steps but one report: the bad pose must not be logged again on each step.
    EXPECT_EQ(capture.Count("'Ball': its position or rotation is not a finite number"), 1);
    // The simulation went on from the last good pose and put the transform right again.
    EXPECT_NEAR(ball->transform().position().x, 0.f, 1e-3f);
    // The y = 1 set together with the bad x is discarded too; the ball is back at its resting
    // height of 0.5.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(std::isfinite(rb->velocity().x));
}

}  // namespace
}  // namespace physics_test
