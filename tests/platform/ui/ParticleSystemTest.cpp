// Particle effects in the headless engine: playing with children, one-shots ending,
// bursts, motion, and what hiding an effect does.
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/ParticleSystem.h"

namespace {

// The settings that Effect copies into a new particle system. The defaults describe a one-second
// effect that waits for Play and keeps about 20 * 0.5 = 10 particles alive.
struct EffectDef {
    float duration = 1.f;
    bool loop = false;
    bool playOnAwake = false;
    float rate = 20.f;
    float lifetime = 0.5f;
    std::vector<ParticleBurst> bursts;
};

// Leaves playOnAwake off and the bursts empty; tests that need them set them on the result.
EffectDef Def(float duration, bool loop, float rate, float lifetime) {
    EffectDef d;
    d.duration = duration;
    d.loop = loop;
    d.rate = rate;
    d.lifetime = lifetime;
    return d;
}

class ParticleTest : public ::testing::Test {
protected:
    // Seeds the shared random generator before each test, so that emission repeats from run to run
    // whatever ran before.
    void SetUp() override { Random::InitState(7); }

    // Built as a scene builder would: fields set before the effect wakes.
    ParticleSystem* Effect(const std::string& name, const EffectDef& d = {}, Transform* parent = nullptr) {
        // Holds back waking until the function returns. Without it the component would wake inside
        // AddComponent, before playOnAwake and the other fields had their values; with it the
        // caller gets an effect that is already awake.
        BuildScope scope;
        GameObject* obj = GameObject::Create(name, parent);
        auto* ps = obj->AddComponent<ParticleSystem>();
        ps->duration = d.duration;
        ps->loop = d.loop;
        ps->playOnAwake = d.playOnAwake;
        ps->emission.rateOverTime = d.rate;
        ps->emission.bursts = d.bursts;
        ps->startLifetime = d.lifetime;
        return ps;
    }

    Engine engine;
};

// Builds a chain of three, blood over drops over mist, plus an inactive child, to show that
// playing and stopping reach beyond direct children.
TEST_F(ParticleTest, PlayWithChildrenStartsTheWholeEffect) {
    ParticleSystem* root = Effect("blood");
    ParticleSystem* drops = Effect("drops", {}, &root->transform());
    ParticleSystem* mist = Effect("mist", {}, &drops->transform());
    ParticleSystem* hiddenChild = Effect("splat", {}, &root->transform());
    hiddenChild->gameObject().SetActive(false);

    root->Play(false);
    EXPECT_TRUE(root->isPlaying());
    EXPECT_FALSE(drops->isPlaying());
    EXPECT_FALSE(mist->isPlaying());

    // The root is already playing here, yet the call must still be passed on to its children.
    root->Play();
    EXPECT_TRUE(drops->isPlaying());
    EXPECT_TRUE(mist->isPlaying());
    EXPECT_TRUE(hiddenChild->isPlaying()) << "an inactive child is started too; it runs once shown";

    engine.RunFor(0.5);
    EXPECT_GT(mist->particleCount(), 0);
    EXPECT_EQ(hiddenChild->particleCount(), 0);

    root->Stop();
    EXPECT_FALSE(root->isEmitting());
    EXPECT_FALSE(mist->isEmitting());
    EXPECT_TRUE(mist->isPlaying()) << "live particles play out after a stop";
    // Particles live 0.5 seconds, so 0.6 is enough for those emitted just before the stop to die,
    // and only then does playing end.
    engine.RunFor(0.6);
    EXPECT_FALSE(root->isPlaying());
    EXPECT_FALSE(mist->isPlaying());
    EXPECT_TRUE(mist->isStopped());
}

// Follows a one-shot through its three phases: emitting, playing out its last particles, and
// ended.
TEST_F(ParticleTest, OneShotStopsEmittingAfterItsDurationAndEndsWithItsLastParticle) {
    ParticleSystem* ps = Effect("confetti", Def(1.f, false, 20.f, 0.5f));
    int stoppedCount = 0;
    ps->stopped.AddListener([&] { ++stoppedCount; });
    ps->Play();

    engine.RunFor(0.9);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_NEAR(ps->time(), 0.9f, 0.02f);
    EXPECT_NEAR(ps->particleCount(), 10, 1) << "20 a second, each living half a second";

    // At 1.1 seconds emission is over but the latest particles are still alive. The clock is held
    // at the duration, 1, and does not run on to 1.1.
    engine.RunFor(0.2);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 1.f);

    // The last particle appears at about 1.0 and dies at about 1.5, so at 1.6 the effect has ended
    // and has reported it once.
    engine.RunFor(0.5);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(stoppedCount, 1);

    engine.RunFor(1.0);
    EXPECT_EQ(stoppedCount, 1);
    ps->Play();
    EXPECT_TRUE(ps->isEmitting()) << "a finished one-shot plays again from the start";
    EXPECT_FLOAT_EQ(ps->time(), 0.f);
}

TEST_F(ParticleTest, LoopingEffectRunsOnCycleAfterCycle) {
    ParticleSystem* ps = Effect("sparkle", Def(1.f, true, 20.f, 0.5f));
    ps->Play();
    // After 3.5 seconds of one-second cycles the clock has wrapped to 0.5, and 20 * 0.5 = 10
    // particles are alive as in any steady stretch.
    engine.RunFor(3.5);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_NEAR(ps->time(), 0.5f, 0.03f);
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    ps->Play();
    EXPECT_NEAR(ps->time(), 0.5f, 0.03f) << "Play on a running effect changes nothing";
}

TEST_F(ParticleTest, BurstsFireOncePerCycleWithinTheCap) {
    struct Case {
        const char* label;
        bool loop;
        int maxParticles;
        double runFor;
        int expected;
    };
    const Case cases[] = {
        {"first frame", false, 1000, 1 / 60.0, 30},
        {"one-shot: one burst only", false, 1000, 1.5, 30},
        {"looping: a burst every cycle", true, 1000, 1.5, 60},
        {"capped", true, 45, 1.5, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A rate of zero leaves the burst as the only source, and a lifetime of 5 outlasts each
        // run, so the count is the total ever emitted.
        EffectDef d = Def(1.f, c.loop, 0.f, 5.f);
        // Thirty particles at the start of the cycle. Looping for 1.5 seconds fires at 0 and at 1,
        // giving 60; under a cap of 45 the second burst adds only 15.
        d.bursts = {{0.f, 30}};
        ParticleSystem* ps = Effect(c.label, d);
        ps->maxParticles = c.maxParticles;
        ps->Play();
        engine.RunFor(c.runFor);
        EXPECT_EQ(ps->particleCount(), c.expected);
        Destroy(&ps->gameObject());
        // Runs a frame of zero length after the destroy, so that no time passes between cases.
        engine.Tick(0.f);
    }
}

TEST_F(ParticleTest, ParticlesFlyOutAndFallInTheirSpace) {
    ParticleSystem* local = Effect("local", Def(1.f, false, 0.f, 5.f));
    ParticleSystem* world = Effect("world", Def(1.f, false, 0.f, 5.f));
    world->simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        // Without angle and radius the particle starts at the emitter and flies straight along its
        // axis, so its place is known: 5 * 0.5 = 2.5 up.
        ps->shape.angle = 0.f;
        ps->shape.radius = 0.f;
        ps->startSpeed = 5.f;
        ps->Play();
        // With no rate and no bursts, this one particle is all there is, which makes
        // particles()[0] safe to read.
        ps->Emit(1);
    }
    engine.RunFor(0.5);
    EXPECT_NEAR(local->particles()[0].position.y, 2.5f, 0.1f) << "straight up the object's axis";

    // Moving the emitters: local particles come along, world ones stay behind.
    local->transform().SetPosition({10, 0, 0});
    world->transform().SetPosition({10, 0, 0});
    EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 10.f, 1e-3f);
    EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0.f, 1e-3f);

    local->gravityModifier = 1.f;
    engine.RunFor(1.0);
    // One second of gravity must take more than 9 off the upward speed of 5, leaving it below -4.
    EXPECT_LT(local->particles()[0].velocity.y, 5.f - 9.f);
}

TEST_F(ParticleTest, StopWithClearEndsAtOnce) {
    ParticleSystem* ps = Effect("smoke", Def(2.f, true, 50.f, 3.f));
    int stoppedCount = 0;
    ps->stopped.AddListener([&] { ++stoppedCount; });
    ps->Play();
    engine.RunFor(0.5);
    ASSERT_GT(ps->particleCount(), 0);
    // The particles would have lived for 3 seconds. No frame runs before the checks, so clearing,
    // stopping and the event must all happen inside the call.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(stoppedCount, 1);
}

TEST_F(ParticleTest, HidingAnEffectClearsItAndShowingItPlaysOnAwakeAgain) {
    EffectDef d = Def(1.f, false, 20.f, 2.f);
    d.playOnAwake = true;
    ParticleSystem* ps = Effect("openBot", d);
    EXPECT_TRUE(ps->isPlaying()) << "played on waking";
    engine.RunFor(0.5);
    EXPECT_GT(ps->particleCount(), 0);
    // Hiding drops the particles and the playing state at once, and showing the object wakes the
    // effect from time 0 instead of resuming it.
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_FLOAT_EQ(ps->time(), 0.f);
}

TEST_F(ParticleTest, PausedGameFreezesEffectsUnlessTheyRunOnRealTime) {
    ParticleSystem* game = Effect("game", Def(10.f, false, 20.f, 0.5f));
    ParticleSystem* menu = Effect("menu", Def(10.f, false, 20.f, 0.5f));
    menu->useUnscaledTime = true;
    game->Play();
    menu->Play();
    Time::SetTimeScale(0.f);
    engine.RunFor(1.0);
    // The time scale is shared by the whole engine, so it is put back before the second half,
    // which needs game time to run.
    Time::SetTimeScale(1.f);
    EXPECT_FLOAT_EQ(game->time(), 0.f);
    EXPECT_NEAR(menu->time(), 1.f, 0.02f);

    // Time runs normally now, so only the pause keeps the clock at 0. Paused is a state of its
    // own, distinct from stopped, and Play resumes from it.
    game->Pause();
    engine.RunFor(0.5);
    EXPECT_TRUE(game->isPaused());
    EXPECT_FALSE(game->isStopped());
    EXPECT_FLOAT_EQ(game->time(), 0.f);
    game->Play();
    engine.RunFor(0.5);
    EXPECT_NEAR(game->time(), 0.5f, 0.02f);
}

}  // namespace
