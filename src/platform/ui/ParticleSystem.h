// Particle effects (blood bursts, confetti, sparkles on upgrades), simulated simply
// and deterministically (the engine's seeded Random) so a renderer can draw the
// particles and tests can follow the effect's state in the headless engine.
//
// Timing follows the toolkit the game was written for: Play starts a cycle of
// `duration` seconds of emission; a looping system starts the next cycle, a one-shot
// stops emitting after one. isPlaying stays true while emitted particles still live
// and turns false once the last one is gone; `stopped` is raised then.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

struct ParticleBurst {
    float time = 0.f;  // seconds into each cycle
    int count = 30;
};

struct Particle {
    Vector3 position{0.f};  // in the system's space (see simulationSpace)
    Vector3 velocity{0.f};
    Color color;
    float size = 1.f;
    float startLifetime = 1.f;
    float remainingLifetime = 1.f;
};

enum class ParticleSimulationSpace { Local, World };

class ParticleSystem : public Component {
public:
    float duration = 5.f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::White();
    float gravityModifier = 0.f;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // Runs on real time when set (effects of a paused menu).
    bool useUnscaledTime = false;

    struct Emission {
        bool enabled = true;
        float rateOverTime = 10.f;  // particles per second while emitting
        std::vector<ParticleBurst> bursts;
    } emission;

    // Particles start on a disc of `radius` across the object's up axis and fly out in a
    // cone of `angle` degrees around that axis.
    struct Shape {
        float angle = 25.f;
        float radius = 1.f;
    } shape;

    // Starts (or resumes) emission; a system already emitting carries on as it is.
    void Play(bool withChildren = true);
    // Stops emitting; live particles play out unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits particles at once, playing or not.
    void Emit(int count);
    // Advances the simulation by `dt` seconds (the engine does it every frame).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's position in world space, whatever the simulation space.
    Vector3 WorldPosition(const Particle& p) const;

    // Raised when a system has finished: no more emission and no particle left.
    Event<> stopped;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void PlayOne();
    void EmitOne();
    void EmitBurstsBetween(float from, float to, bool includeEnd);
    void StepParticles(float dt);

    std::vector<Particle> particles_;
    float time_ = 0.f;
    float rateCarry_ = 0.f;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
};
