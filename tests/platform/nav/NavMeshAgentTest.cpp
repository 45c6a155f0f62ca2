// Agents walking the mesh as the game's enemies use them: destinations, stopping,
// knock-backs (disable, physics moves the body, enable), speed and game time.
#include <cmath>
#include <string>
#include <vector>

#include "NavTestScene.h"

namespace {

// A 20 x 20 room with a wall across its middle that leaves a gap at x > 4.
class NavAgentTest : public NavTest {
public:
    // The base fixture is set up first and the mesh is built last, from the floor and wall already
    // in the scene. If the build fails, the fatal assertion keeps the test body from running.
    void SetUp() override {
        NavTest::SetUp();
        Floor(Vector3(0.f), 20.f, 20.f);
        // The wall is 12 wide and centred on x = -2, so it spans x from -8 to 4. It is 0.5 thick,
        // from z = -0.25 to 0.25.
        wall = Wall(Vector3(-2.f, 0.f, 0.f), Vector3(12.f, 2.f, 0.5f));
        ASSERT_TRUE(nav().Build());
    }
    // Kept so that tests can ask at any frame whether an agent has walked into it.
    NavBox wall;
};

// Start and goal face each other across the wall at x = -2, so the straight line of 10 is blocked.
// The path is ready as soon as SetDestination returns, with no tick in between.
TEST_F(NavAgentTest, WalksAroundAWallToItsDestination) {
    const Vector3 start(-2.f, 0.f, -5.f), goal(-2.f, 0.f, 5.f);
    NavMeshAgent* agent = Agent(start);
    agent->stoppingDistance = 0.5f;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());

    float walked = 0.f;
    Vector3 last = agent->transform().position();
    // RunUntil gives the time it took, and a result not above zero means the condition was not met
    // in time. A still agent is not enough to stop, because its velocity is also zero before it
    // sets off, so the condition asks for nearness to the goal too.
    const float took =
        RunUntil([&] { return agent->velocity() == Vector3(0.f) && Flat(last, goal) < 1.f; }, 15.f,
                 [&] {
                     const Vector3 now = agent->transform().position();
                     EXPECT_FALSE(wall.ContainsXZ(now, 0.2f)) << now.x << ", " << now.z;
                     // Adds up the steps from frame to frame, so the length is that of the route
                     // walked and not of the straight line between its ends.
                     walked += VecMath::Distance(last, now);
                     last = now;
                 });
    ASSERT_GT(took, 0.f) << "stuck at " << last.x << ", " << last.z;
    const Vector3 end = agent->transform().position();
    EXPECT_LE(Flat(end, goal), agent->stoppingDistance + 0.01f);
    EXPECT_GT(walked, 12.f);  // the straight line is 10; around the wall's end it is ~15.6
    EXPECT_NEAR(end.y, 0.f, 0.15f);
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.01f);
    // Parked: it stays put.
    Run(0.5f);
    // Exact equality is intended: a parked agent must not creep at all, not even by a rounding
    // step.
    EXPECT_EQ(agent->transform().position(), end);
}

TEST_F(NavAgentTest, RemainingDistanceShrinksAlongThePath) {
    NavMeshAgent* agent = Agent(Vector3(-2.f, 0.f, -5.f));
    ASSERT_TRUE(agent->SetDestination(Vector3(-2.f, 0.f, 5.f)));
    // One tick passes before the first sample, which then serves as the starting point for the
    // comparison below.
    engine.Tick(kFrame);
    float previous = agent->remainingDistance();
    // Measured along the path, so it starts near the full way round.
    EXPECT_GT(previous, 14.f);
    int samples = 0;
    const float took = RunUntil([&] { return agent->remainingDistance() < 0.1f; }, 15.f,
                                [&] {
                                    const float now = agent->remainingDistance();
                                    // The small slack allows for tiny rises when the path is
                                    // measured again from a slightly different spot.
                                    EXPECT_LE(now, previous + 0.02f);
                                    previous = now;
                                    ++samples;
                                });
    // These two make sure the comparison above really ran over a long walk: at 60 frames a second,
    // three seconds give about 180 samples.
    EXPECT_GT(took, 3.f);
    EXPECT_GT(samples, 100);
}

struct SpeedCase {
    float speed;
    float laterSpeed;  // set halfway, as a slow-down does
};

// Takes the room from NavAgentTest and adds the parameter, so every case starts with a fresh
// floor, wall and mesh.
class NavAgentSpeedTest : public NavAgentTest, public ::testing::WithParamInterface<SpeedCase> {};

// Samples the position at frames 0, 60, 120 and 180, which gives three spans of a second each. The
// speed changes at frame 90, in the middle of the second span.
TEST_P(NavAgentSpeedTest, NeverCoversMoreThanItsSpeedPerSecond) {
    const SpeedCase c = GetParam();
    NavMeshAgent* agent = Agent(Vector3(-9.f, 0.f, -8.f), c.speed);
    // High enough that the ramp hardly matters: reaching 5.6 takes about 0.11 seconds and costs
    // about 0.31 metres, so the first second still passes the 90 percent check below.
    agent->acceleration = 50.f;
    // The way is 18 metres long. The fastest case covers at most 5.6 x 1.5 + 4.8 x 1.5 = 15.6 in
    // the three seconds, so no agent arrives and slows down while it is being measured.
    ASSERT_TRUE(agent->SetDestination(Vector3(9.f, 0.f, -8.f)));
    std::vector<Vector3> perSecond{agent->transform().position()};
    int frame = 0;
    Run(3.f, [&] {
        // Checked before the speed is changed below, because this frame was still walked at the
        // old speed.
        EXPECT_LE(glm::length(agent->velocity()), agent->speed + 1e-3f) << "frame " << frame;
        if (++frame == 90) agent->speed = c.laterSpeed;
        if (frame % 60 == 0) perSecond.push_back(agent->transform().position());
    });
    ASSERT_EQ(perSecond.size(), 4u);
    // The middle second holds both speeds, so the higher one is its bound. For 4 falling to 2.8
    // the limits are 4, 4 and 2.8.
    const float allowed[] = {c.speed, std::max(c.speed, c.laterSpeed), c.laterSpeed};
    for (size_t s = 1; s < perSecond.size(); ++s) {
        const float covered = VecMath::Distance(perSecond[s - 1], perSecond[s]);
        EXPECT_LE(covered, allowed[s - 1] + 0.02f) << "second " << s;
    }
    // And it really walks at about that speed before and after the change.
    EXPECT_GT(VecMath::Distance(perSecond[0], perSecond[1]), c.speed * 0.9f);
    // Takes the last second, the one walked wholly at the later speed. The middle one would mix
    // the two.
    EXPECT_GT(VecMath::Distance(perSecond[2], perSecond[3]), c.laterSpeed * 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, NavAgentSpeedTest,
                         ::testing::Values(SpeedCase{2.f, 2.f}, SpeedCase{4.f, 2.8f}, SpeedCase{5.6f, 4.8f},
                                           SpeedCase{3.f, 4.5f}));

TEST_F(NavAgentTest, IsStoppedHaltsAtOnceAndKeepsThePath) {
    // Two agents close together, so avoidance runs for a stopped agent too.
    NavMeshAgent* agent = Agent(Vector3(-8.f, 0.f, -6.f), 4.f);
    NavMeshAgent* other = Agent(Vector3(-7.f, 0.f, -6.f), 4.f);
    const Vector3 goal(8.f, 0.f, -6.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    ASSERT_TRUE(other->SetDestination(Vector3(-8.f, 0.f, -2.f)));
    Run(1.f);
    agent->isStopped = true;
    engine.Tick(kFrame);
    // Taken one tick after the halt: isStopped drops the velocity to zero at once, whereas
    // ResetPath lets the agent brake.
    const Vector3 held = agent->transform().position();
    EXPECT_EQ(agent->velocity(), Vector3(0.f));
    Run(1.f, [&] {
        // A stopped agent may be nudged by a neighbour, but it does not walk on.
        EXPECT_LT(Flat(agent->transform().position(), held), 0.3f);
        EXPECT_TRUE(std::isfinite(agent->transform().position().x));
    });
    EXPECT_TRUE(agent->hasPath());
    // A new destination leaves the halt in place.
    ASSERT_TRUE(agent->SetDestination(goal + Vector3(0.f, 0.f, 1.f)));
    Run(0.5f);
    EXPECT_LT(Flat(agent->transform().position(), held), 0.3f);

    agent->isStopped = false;
    // The agent now heads for the second destination, one metre to the side of goal. It comes to
    // rest about 1 away from goal, which is why the bound is 1.2 and not close to zero.
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 1.2f; }, 10.f), 0.f);
}

TEST_F(NavAgentTest, ResetPathBrakesToAHalt) {
    NavMeshAgent* agent = Agent(Vector3(-8.f, 0.f, -6.f), 4.f);
    ASSERT_TRUE(agent->SetDestination(Vector3(8.f, 0.f, -6.f)));
    Run(1.f);
    const Vector3 at = agent->transform().position();
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    // With no path there is no distance left, and the destination reads as the agent's own next
    // position, not as the old goal.
    EXPECT_EQ(agent->remainingDistance(), 0.f);
    EXPECT_EQ(agent->destination(), agent->nextPosition());
    Run(1.f);
    // Braking from 4 at an acceleration of 8 takes half a second and a metre.
    const Vector3 stopped = agent->transform().position();
    EXPECT_LT(Flat(stopped, at), 1.2f);
    EXPECT_LT(glm::length(agent->velocity()), 1e-3f);
    // A second stretch of time after the braking shows that the agent has come to rest and does
    // not drift on.
    Run(1.f);
    EXPECT_LT(Flat(agent->transform().position(), stopped), 1e-3f);
}

TEST_F(NavAgentTest, TimeScaleZeroFreezesAgents) {
    NavMeshAgent* agent = Agent(Vector3(-8.f, 0.f, -6.f), 4.f);
    const Vector3 goal(8.f, 0.f, -6.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(0.5f);
    // Frames still tick after this, but game time stands still, so anything that moves an agent
    // must go by scaled time.
    Time::SetTimeScale(0.f);
    const Vector3 frozen = agent->transform().position();
    const Quaternion facing = agent->transform().rotation();
    // Requests made while paused wait for time to run again.
    agent->ResetPath();
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(2.f);
    // Compared exactly, for position and rotation alike: a frozen agent may not shift even
    // slightly when a path is cleared and asked for again.
    EXPECT_EQ(agent->transform().position(), frozen);
    EXPECT_EQ(agent->transform().rotation(), facing);
    Time::SetTimeScale(1.f);
    Run(0.5f);
    EXPECT_GT(Flat(agent->transform().position(), frozen), 1.f);
}

TEST_F(NavAgentTest, FacesTheWayItWalks) {
    NavMeshAgent* agent = Agent(Vector3(-8.f, 0.f, -6.f), 3.f);
    // At 360 degrees a second and 60 frames a second, a frame can turn the agent by 6 degrees. It
    // starts 90 degrees away from its walk, so after two ticks at least 78 are left, well above
    // the 60 checked below. A full second is more than enough for the rest.
    agent->angularSpeed = 360.f;
    agent->transform().SetRotation(QuatMath::Euler(0.f, 180.f, 0.f));  // facing -z
    ASSERT_TRUE(agent->SetDestination(Vector3(8.f, 0.f, -6.f)));
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    // Turning is limited by the angular speed.
    EXPECT_GT(VecMath::Angle(agent->transform().forward(), Vec3::right), 60.f);
    Run(1.f);
    EXPECT_LT(VecMath::Angle(agent->transform().forward(), Vec3::right), 5.f);
}

struct HeadingCase {
    // Used as the end of the test's name, so it may hold letters and digits but no spaces.
    const char* name;
    Vector3 way;  // the level direction it is sent off in
};

class NavAgentHeadingTest : public NavAgentTest, public ::testing::WithParamInterface<HeadingCase> {};

// Starting out facing +z, it turns to face its walk in every direction, straight back too.
TEST_P(NavAgentHeadingTest, FacesItsWalkWhicheverWayItGoes) {
    const Vector3 start(0.f, 0.f, -5.f);
    NavMeshAgent* agent = Agent(start, 3.f);
    // A half turn takes 0.25 seconds at this rate, so even the agent sent straight back has
    // finished turning within the 0.6 seconds of the run.
    agent->angularSpeed = 720.f;
    // The diagonal cases are longer than 1, and normalizing makes every walk the same 4 metres.
    const Vector3 way = VecMath::Normalized(GetParam().way);
    // From z = -5 the goals lie between z = -9 and z = -1, inside the room and on one side of the
    // wall. At a speed of 3 the agent covers at most 1.8 of the 4 metres in 0.6 seconds, so it is
    // still walking when its heading is checked.
    ASSERT_TRUE(agent->SetDestination(start + way * 4.f));
    Run(0.6f);
    const Vector3 v = agent->velocity();
    // A velocity close to zero has no useful direction, so the test stops here before normalizing
    // it.
    ASSERT_GT(glm::length(Vector3(v.x, 0.f, v.z)), 0.5f);
    const Vector3 forward = agent->transform().forward();
    EXPECT_LT(VecMath::Angle(forward, VecMath::Normalized(Vector3(v.x, 0.f, v.z))), 3.f);
    EXPECT_LT(VecMath::Angle(forward, way), 10.f);
    // Only ever turned about the up axis.
    EXPECT_NEAR(forward.y, 0.f, 1e-4f);
    // A rotation that is updated frame after frame must stay a unit quaternion, or it would start
    // to scale what it turns.
    EXPECT_NEAR(glm::length(agent->transform().rotation()), 1.f, 1e-5f);
}

// Straight back is the special case, since opposite directions have a zero cross product and so
// give no axis to turn about. NearlyStraightBack lies about 3 degrees away from it and tries the
// values next to that point.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavAgentHeadingTest,
    ::testing::Values(HeadingCase{"Ahead", {0.f, 0.f, 1.f}}, HeadingCase{"StraightBack", {0.f, 0.f, -1.f}},
                      HeadingCase{"Right", {1.f, 0.f, 0.f}}, HeadingCase{"Left", {-1.f, 0.f, 0.f}},
                      HeadingCase{"AheadRight", {1.f, 0.f, 1.f}}, HeadingCase{"AheadLeft", {-1.f, 0.f, 1.f}},
                      HeadingCase{"BackRight", {1.f, 0.f, -1.f}}, HeadingCase{"BackLeft", {-1.f, 0.f, -1.f}},
                      HeadingCase{"NearlyStraightBack", {0.05f, 0.f, -1.f}}),
    [](const ::testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- destinations off the mesh

struct OffMeshCase {
    const char* name;
    Vector3 target;
    Vector3 expected;  // the nearest mesh point, within tolerance
    // Bounds the level distance from expected, as height is not part of what Flat measures.
    float tolerance;
};

class NavAgentOffMeshTest : public NavAgentTest, public ::testing::WithParamInterface<OffMeshCase> {};

// A target off the mesh but near it is accepted, and destination() then gives the point on the
// mesh that was chosen, not the target as sent.
TEST_P(NavAgentOffMeshTest, DestinationIsClampedToTheNearestMeshPoint) {
    const OffMeshCase& c = GetParam();
    NavMeshAgent* agent = Agent(Vector3(6.f, 0.f, -6.f), 5.f);
    ASSERT_TRUE(agent->SetDestination(c.target));
    const Vector3 d = agent->destination();
    EXPECT_LT(Flat(d, c.expected), c.tolerance) << d.x << ", " << d.z;
    EXPECT_TRUE(OnMesh(d));
    // Arrival is measured against the clamped point, because the target itself may be a place no
    // agent can stand on.
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), d) < 0.1f; }, 15.f), 0.f)
        << agent->transform().position().x << ", " << agent->transform().position().z << " left "
        << agent->remainingDistance() << " d " << d.x << ", " << d.z;
}

// The target in the wall is at z = -0.05, a little to one side of the middle, so the nearest floor
// is clearly at z = -0.8. At z = 0 both sides would be equally near and the answer could go either
// way.
const OffMeshCase kOffMesh[] = {
    // The room's floor ends at +-10; the mesh keeps the agent radius and a cell inside.
    {"BeyondTheEastEdge", Vector3(14.f, 0.f, -6.f), Vector3(9.5f, 0.f, -6.f), 0.35f},
    {"BeyondTheNorthEdge", Vector3(6.f, 0.f, 13.f), Vector3(6.f, 0.f, 9.5f), 0.35f},
    {"InsideTheWall", Vector3(-2.f, 1.f, -0.05f), Vector3(-2.f, 0.f, -0.8f), 0.25f},
    {"HighAboveTheFloor", Vector3(0.f, 4.f, -5.f), Vector3(0.f, 0.f, -5.f), 0.05f},
};

INSTANTIATE_TEST_SUITE_P(Targets, NavAgentOffMeshTest, ::testing::ValuesIn(kOffMesh),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgentTest, DestinationFarFromAnyMeshIsRefusedAndThePathKept) {
    NavMeshAgent* agent = Agent(Vector3(6.f, 0.f, -6.f));
    const Vector3 goal(6.f, 0.f, 6.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Too far from the mesh to be clamped, unlike the cases above, so the call fails. The next one
    // is refused for a coordinate that is not a number.
    EXPECT_FALSE(agent->SetDestination(Vector3(200.f, 0.f, 0.f)));
    EXPECT_FALSE(agent->SetDestination(Vector3(NAN, 0.f, 0.f)));
    // A refused call must leave the earlier goal in force, and the agent still walks there without
    // being told again.
    EXPECT_LT(Flat(agent->destination(), goal), 0.01f);
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 10.f), 0.f);
}

// ---------------------------------------------------------------- knock-backs

struct KnockCase {
    const char* name;
    Vector3 thrownTo;  // where physics leaves the body
    // How far, on the level, the agent may be put from where it was thrown. It is next to nothing
    // above open floor. Over the edge at x = 11.5 the mesh ends at about 9.5, some 2 metres back,
    // so 2.3 is allowed.
    float nearestWithin;
};

class NavAgentKnockTest : public NavAgentTest, public ::testing::WithParamInterface<KnockCase> {};

// Start and goal lie on different sides of the wall, so after the throw the agent still needs a
// real path and not just a straight walk.
TEST_P(NavAgentKnockTest, ReenabledAgentGoesOnFromTheNearestMeshPoint) {
    const KnockCase& c = GetParam();
    NavMeshAgent* agent = Agent(Vector3(6.f, 0.f, -6.f), 4.f);
    const Vector3 goal(-6.f, 0.f, 6.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(0.5f);

    // Disabling comes before the body is moved. An enabled agent would take the new position at
    // the next tick and be held to the mesh, as the push test below shows.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    // While disabled the navigation leaves the object to physics.
    agent->transform().SetPosition(c.thrownTo);
    Run(0.3f);
    // The position must be exactly where it was put, even in mid-air or inside the wall.
    EXPECT_EQ(agent->transform().position(), c.thrownTo);

    // Enabling puts the agent back on the mesh within the call, as no tick passes before the
    // position is read.
    agent->SetEnabled(true);
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vector3 placed = agent->transform().position();
    EXPECT_TRUE(OnMesh(placed, 0.02f));
    NavMeshHit nearest;
    // Asks the mesh itself for the nearest point, with a search distance of 20 that covers all the
    // throws, and expects the agent to have picked the same one.
    ASSERT_TRUE(NavMesh::SamplePosition(c.thrownTo, nearest, 20.f));
    EXPECT_LT(Flat(placed, nearest.position), 0.05f);
    EXPECT_LT(Flat(placed, c.thrownTo), c.nearestWithin);

    // The destination survives the knock-back; the game may also send it again.
    EXPECT_TRUE(agent->hasPath());
    // The wall is checked on every frame of the way, so an agent that cut through it after being
    // put back would fail even if it arrived.
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 15.f,
                       [&] { EXPECT_FALSE(wall.ContainsXZ(agent->transform().position(), 0.2f)); }),
              0.f);
}

const KnockCase kKnocks[] = {
    {"OntoOpenFloor", Vector3(2.f, 0.f, -3.f), 0.01f},
    {"IntoTheWall", Vector3(-4.f, 0.3f, 0.1f), 0.9f},
    {"OverTheEdge", Vector3(11.5f, -0.5f, -4.f), 2.3f},
    {"HighInTheAir", Vector3(0.f, 3.f, -4.f), 0.01f},
};

INSTANTIATE_TEST_SUITE_P(Throws, NavAgentKnockTest, ::testing::ValuesIn(kKnocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavAgentTest, SmallPushWhileEnabledSlidesAlongTheMesh) {
    NavMeshAgent* agent = Agent(Vector3(-8.f, 0.f, -6.f), 3.f);
    const Vector3 goal(8.f, 0.f, -6.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(0.5f);
    // A contact shoves the (kinematic) body sideways; the agent takes the new spot and walks on.
    const Vector3 pushed = agent->transform().position() + Vector3(0.f, 0.f, 0.6f);
    agent->transform().SetPosition(pushed);
    engine.Tick(kFrame);
    // The bound leaves room for the walking done in the same tick, which is at most 3 / 60 = 0.05
    // metres.
    EXPECT_LT(Flat(agent->transform().position(), pushed), 0.1f);
    // Shoved into the wall: the mesh keeps it out.
    agent->transform().SetPosition(Vector3(-4.f, 0.f, -0.2f));
    engine.Tick(kFrame);
    EXPECT_FALSE(wall.ContainsXZ(agent->transform().position(), 0.2f));
    // Neither shove cleared the path, so the agent reaches its first goal with no new request.
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 10.f), 0.f);
}

TEST_F(NavAgentTest, WarpMovesTheAgentAndKeepsItsDestination) {
    NavMeshAgent* agent = Agent(Vector3(-8.f, 0.f, -6.f));
    const Vector3 goal(8.f, 0.f, -6.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Warp moves the object at once, with no tick before the position is checked. The call after
    // it is too far from the mesh and returns false.
    ASSERT_TRUE(agent->Warp(Vector3(6.f, 0.f, -6.f)));
    EXPECT_LT(Flat(agent->transform().position(), Vector3(6.f, 0.f, -6.f)), 0.01f);
    EXPECT_FALSE(agent->Warp(Vector3(300.f, 0.f, 0.f)));
    // From x = 6 there are 2 metres left of the 16 at the start, so the short time limit holds
    // only if the agent goes on from the place it was warped to.
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 2.f), 0.f);
}

// ---------------------------------------------------------------- the game's ways of driving agents

TEST_F(NavAgentTest, ClearingAndResendingEveryFrameStillArrives) {
    // As a roaming enemy does: every frame ResetPath, then SetDestination again.
    NavMeshAgent* agent = Agent(Vector3(-2.f, 0.f, -5.f), 4.f);
    const Vector3 goal(-2.f, 0.f, 5.f);
    float took = RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 10.f,
                          [&] {
                              // ResetPath on its own makes an agent brake. Followed by a new
                              // destination in the same frame it must not cost any speed, or the
                              // agent would start from rest again and again.
                              agent->ResetPath();
                              agent->SetDestination(goal);
                          });
    EXPECT_GT(took, 0.f);
    // 15.6 metres at 4 a second is 3.9 seconds, and the bound of 6 leaves some room for the start
    // and the corners.
    EXPECT_LT(took, 6.f);  // ~15.6 around the wall at 4 a second, without restarts
}

TEST_F(NavAgentTest, ChasingAMovingTarget) {
    NavMeshAgent* chaser = Agent(Vector3(-8.f, 0.f, -8.f), 5.f);
    // The prey is a plain object with no agent, moved by hand in the callback below.
    GameObject* prey = GameObject::Create("Prey");
    prey->transform().SetPosition(Vector3(8.f, 0.f, 8.f));
    float t = 0.f;
    const float took = RunUntil(
        [&] { return Flat(chaser->transform().position(), prey->transform().position()) < 1.f; }, 20.f,
        [&] {
            t += kFrame;
            // The prey goes towards -z at 1 metre a second, along x = 8 and so clear of the wall.
            // The chaser walks at 5 and gets a new destination every frame.
            prey->transform().SetPosition(Vector3(8.f, 0.f, 8.f - t));
            chaser->ResetPath();
            chaser->SetDestination(prey->transform().position());
        });
    EXPECT_GT(took, 0.f);
}

TEST_F(NavAgentTest, AgentsWaitForAMeshAndJoinWhenItIsBuilt) {
    // Takes away the mesh that SetUp built, so the agent is created with nothing to stand on.
    nav().Clear();
    // Started before the agent is made, so a warning given while it is being added is counted as
    // well.
    LogCapture log;
    NavMeshAgent* agent = Agent(Vector3(6.f, 0.f, -6.f), 4.f);
    EXPECT_FALSE(agent->isOnNavMesh());
    const Vector3 goal(6.f, 0.f, 6.f);
    EXPECT_FALSE(agent->SetDestination(goal));  // remembered, not placed yet
    Run(0.5f);
    EXPECT_EQ(agent->transform().position(), Vector3(6.f, 0.f, -6.f));
    // One warning for the whole half second, not one for each frame spent waiting.
    EXPECT_EQ(log.Count("has no navigation mesh"), 1);

    ASSERT_TRUE(nav().Build());
    // No tick has passed since the build, so waiting agents must be placed by Build itself.
    EXPECT_TRUE(agent->isOnNavMesh());
    // The goal was sent before there was a mesh and is not sent again. Arriving shows that it was
    // kept although that call returned false.
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 10.f), 0.f);
}

TEST_F(NavAgentTest, RebuildingTheMeshKeepsAgentsWalking) {
    NavMeshAgent* agent = Agent(Vector3(-2.f, 0.f, -5.f), 4.f);
    const Vector3 goal(-2.f, 0.f, 5.f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(1.f);
    // A crate appears on the floor and the level is baked again.
    Wall(Vector3(4.f, 0.f, -2.f), Vector3(1.f, 1.f, 1.f));
    ASSERT_TRUE(nav().Build());
    // Checked right after the build, with no tick between, so the agent has to be moved over to
    // the new mesh as part of it. The goal is not sent again either.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_GT(RunUntil([&] { return Flat(agent->transform().position(), goal) < 0.1f; }, 10.f), 0.f);
}

TEST_F(NavAgentTest, ManyAgentsAllJoinAndDestroyedOnesLeave) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i) {
        // Lays the agents out in 15 columns and 10 rows. x runs from -9 to 7.8 and z from -9 to
        // -1.8, so they all start on open floor on one side of the wall.
        const float x = -9.f + static_cast<float>(i % 15) * 1.2f;
        const float z = -9.f + static_cast<float>(i / 15) * 0.8f;
        agents.push_back(Agent(Vector3(x, 0.f, z), 3.f));
    }
    EXPECT_EQ(nav().agentsOnNavMesh(), 150);
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
    for (NavMeshAgent* a : agents) a->SetDestination(Vector3(6.f, 0.f, 6.f));
    Run(0.5f);
    // Destroys the agents with even indexes. Their pointers stay in the list but must not be used
    // after this, which is why the later lines touch odd indexes alone.
    for (int i = 0; i < 150; i += 2) Destroy(&agents[i]->gameObject());
    // The counts are read after a tick, once the destroyed objects have been dealt with: 150 - 75
    // = 75.
    engine.Tick(kFrame);
    EXPECT_EQ(nav().agentCount(), 75);
    EXPECT_EQ(nav().agentsOnNavMesh(), 75);
    // Making the object inactive takes its agent off the mesh at once, with no tick needed, and
    // the count goes from 75 to 74.
    agents[1]->gameObject().SetActive(false);
    EXPECT_EQ(nav().agentsOnNavMesh(), 74);
    Run(0.5f);
    // Starts at 3 because agent 1 has just been made inactive.
    for (int i = 3; i < 150; i += 2) EXPECT_TRUE(std::isfinite(agents[i]->transform().position().x));
}

TEST_F(NavAgentTest, DisabledAgentRefusesDestinationsWithOneWarning) {
    NavMeshAgent* agent = Agent(Vector3(6.f, 0.f, -6.f));
    agent->SetEnabled(false);
    LogCapture log;
    EXPECT_FALSE(agent->SetDestination(Vector3(6.f, 0.f, 6.f)));
    EXPECT_FALSE(agent->SetDestination(Vector3(6.f, 0.f, 6.f)));
    // Two refused calls leave one line in the log, so a game that asks every frame does not flood
    // it.
    EXPECT_EQ(log.Count("SetDestination can only be called on an enabled NavMeshAgent"), 1);
    // A destination refused because the agent is disabled gives it no path.
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3(0.f));
}

}  // namespace
