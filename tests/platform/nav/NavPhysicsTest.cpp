// Agents together with the physics layer, as the enemies use them: a kinematic body
// carried along by the agent, and a knock-back where the agent lets go, the body flies
// as a dynamic body and the agent takes over again once it has come to rest.
#include "NavTestScene.h"
#include "platform/physics/Physics.h"

namespace {

class NavPhysicsTest : public NavTest {
public:
    void SetUp() override {
        NavTest::SetUp();
        GameObject* floor = Floor(Vector3(0.f), 20.f, 20.f);
        floor->AddComponent<BoxCollider>()->size = Vector3(20.f, 0.5f, 20.f);
        floor->tag = "Floor";
        wall = Wall(Vector3(-2.f, 0.f, 0.f), Vector3(12.f, 2.f, 0.5f));
        GameObject* wallObj = GameObject::Find("Wall");
        wallObj->AddComponent<BoxCollider>()->size = wall.size;
        ASSERT_TRUE(nav().Build());
    }
    // An enemy: origin at its feet, capsule above, kinematic while the agent walks it.
    NavMeshAgent* Enemy(const Vector3& at) {
        NavMeshAgent* agent = Agent(at, 4.f, "Enemy");
        GameObject& go = agent->gameObject();
        auto* capsule = go.AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 2.f;
        capsule->center = Vector3(0.f, 1.f, 0.f);
        body = go.AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->constraints = RigidbodyConstraints::FreezeRotation;
        return agent;
    }
    NavBox wall;
    Rigidbody* body = nullptr;
};

TEST_F(NavPhysicsTest, KinematicBodyFollowsTheWalkingAgent) {
    NavMeshAgent* agent = Enemy(Vector3(-2.f, 0.f, -5.f));
    const Vector3 goal(-2.f, 0.f, 5.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    ASSERT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 10.f,
                       [&] { EXPECT_FALSE(wall.ContainsXZ(agent->transform().position(), 0.2f)); }),
              0.f);
    engine.Tick(kFrame);
    EXPECT_LT(VecMath::Distance(body->position(), agent->transform().position()), 0.1f);
}

TEST_F(NavPhysicsTest, KnockedBackBodyFliesThenTheAgentWalksOn) {
    NavMeshAgent* agent = Enemy(Vector3(2.f, 0.f, -6.f));
    const Vector3 goal(-6.f, 0.f, 6.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(0.5f);

    // The hit: the agent lets go, the body turns dynamic and is kicked sideways.
    agent->SetEnabled(false);
    body->isKinematic = false;
    engine.Tick(kFrame);
    body->AddForce(Vector3(4.f, 0.f, 0.f), ForceMode::Impulse);
    const Vector3 hitAt = agent->transform().position();
    bool flew = false;
    // As an enemy does every frame: a body at rest ends the knock-back.
    const float rested = RunUntil([&] { return agent->enabled(); }, 5.f,
                                  [&] {
                                      if (glm::length(body->velocity()) > 1.f) flew = true;
                                      if (flew && glm::length(body->velocity()) < 0.05f)
                                          agent->SetEnabled(true);
                                  });
    ASSERT_GT(rested, 0.f);
    EXPECT_TRUE(flew);
    EXPECT_GT(Flat(agent->transform().position(), hitAt), 0.5f);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(OnMesh(agent->transform().position(), 0.05f));

    // The body stays dynamic, as the enemy leaves it; the agent still gets there.
    agent->ResetPath();
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.3f; }, 15.f,
                       [&] { EXPECT_FALSE(wall.ContainsXZ(agent->transform().position(), 0.2f)); }),
              0.f)
        << agent->transform().position().x << ", " << agent->transform().position().z;
}

}  // namespace
