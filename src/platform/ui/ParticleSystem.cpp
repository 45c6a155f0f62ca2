/*
 * Simulates particles held as plain data. Update hands the frame's time to Simulate, which moves
 * the live particles, emits new ones for each stretch of the cycle, and raises stopped once
 * emission is over and nothing lives. Two flags carry the state: emitting_ means the cycle is
 * still producing particles, while playing_ stays on until the last one is gone. paused_ freezes
 * both without losing them.
 */
#include "platform/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace {
// Floor for the cycle length: with a duration of zero, a looping system would take steps of zero
// length and get nowhere.
constexpr float kShortestCycle = 1e-3f;
// A looping system asked to jump far ahead plays at most this many cycles; the
// particles of earlier ones would have died long before.
constexpr int kMostCyclesPerStep = 64;
// Limits only the first allocation; the list can still grow up to maxParticles.
constexpr size_t kMostReserved = 4096;
const Vector3 kGravity{0.f, -9.81f, 0.f};
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->PlayOne();
}

void ParticleSystem::PlayOne() {
    // A paused system resumes where it stood. If its emission had already ended, this call only
    // lets the remaining particles play out.
    if (paused_) {
        paused_ = false;
        if (playing_) return;
    }
    // A system that has stopped emitting but still has live particles gets past this: a new cycle
    // starts at 0 and the old particles stay.
    if (emitting_) return;
    time_ = 0.f;
    rateCarry_ = 0.f;
    emitting_ = true;
    playing_ = true;
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->emitting_ = false;
        p->paused_ = false;
        if (clear) p->particles_.clear();
        // Checking playing_ keeps stopped from being raised again for a system already finished.
        // With particles still alive, Simulate raises it later.
        if (p->playing_ && p->particles_.empty()) {
            p->playing_ = false;
            p->stopped.Raise();
        }
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren))
        if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->particles_.clear();
        // A system still emitting plays on after a clear, and a paused one is left for Simulate to
        // finish once resumed.
        if (p->playing_ && !p->emitting_ && !p->paused_) {
            p->playing_ = false;
            p->stopped.Raise();
        }
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    // Lets Simulate move particles emitted without Play; emitting_ is untouched, so no cycle
    // starts.
    if (!particles_.empty()) playing_ = true;
}

void ParticleSystem::EmitOne() {
    if (maxParticles <= 0 || particles_.size() >= static_cast<size_t>(maxParticles)) return;
    if (particles_.capacity() == 0)
        particles_.reserve(std::min(static_cast<size_t>(maxParticles), kMostReserved));
    const Vector2 disc = Random::insideUnitCircle();
    const Vector2 spread = Random::insideUnitCircle();
    // The tangent grows without bound towards 90 degrees, hence the limit of 89. At 45 it is 1, so
    // a spread of (1, 0) gives the direction (1, 1, 0) before normalising.
    const float tanAngle = std::tan(Mathf::Clamp(shape.angle, 0.f, 89.f) * Mathf::Deg2Rad);
    Vector3 position(disc.x * shape.radius, 0.f, disc.y * shape.radius);
    Vector3 velocity =
        VecMath::Normalized(Vector3(spread.x * tanAngle, 1.f, spread.y * tanAngle)) * startSpeed;
    // World particles are converted once, at birth, so they do not follow the object afterwards;
    // local ones are converted when WorldPosition is asked.
    if (simulationSpace == ParticleSimulationSpace::World) {
        position = transform().TransformPoint(position);
        velocity = transform().TransformDirection(velocity);
    }
    particles_.push_back({position, velocity, startColor, startSize, startLifetime, startLifetime});
}

void ParticleSystem::EmitBurstsBetween(float from, float to, bool includeEnd) {
    for (const ParticleBurst& b : emission.bursts)
        if (b.time >= from && (b.time < to || (includeEnd && b.time <= to)))
            for (int i = 0; i < b.count; ++i) EmitOne();
}

void ParticleSystem::StepParticles(float dt) {
    Vector3 gravity = kGravity * gravityModifier;
    // Local velocities are in the object's axes, so gravity is turned into them to keep pulling
    // down in the world when the object is rotated.
    if (simulationSpace == ParticleSimulationSpace::Local && gravityModifier != 0.f)
        gravity = transform().InverseTransformDirection(gravity);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.f) {
            p = particles_.back();  // order carries no meaning: swap out, no shifting
            particles_.pop_back();
            // The index stays put, because the particle swapped in has not been stepped yet.
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a not-a-number step is rejected too.
    if (paused_ || !playing_ || !(dt > 0.f)) return;
    // Particles already out move first; those emitted in this step start where they are born.
    StepParticles(dt);
    const float cycle = std::max(duration, kShortestCycle);
    float remaining = dt;
    for (int cycles = 0; emitting_ && remaining > 0.f && cycles <= kMostCyclesPerStep; ++cycles) {
        // A step stops at the cycle's end: with a cycle of 1, time_ at 0.8 and 0.5 to play, a
        // looping system takes 0.2, wraps, then takes 0.3.
        const float step = std::min(remaining, cycle - time_);
        const bool endsCycle = time_ + step >= cycle;
        if (emission.enabled) {
            // The window leaves out its end, so a burst on the border of two steps fires once, in
            // the later one. A one-shot's last step has no successor and includes its end.
            EmitBurstsBetween(time_, time_ + step, endsCycle && !loop);
            rateCarry_ += std::max(emission.rateOverTime, 0.f) * step;
            const int n = static_cast<int>(rateCarry_);
            // The fraction is kept for later steps: at 10 per second and steps of 0.016, each adds
            // 0.16 and the seventh reaches 1.12, emitting one and carrying 0.12.
            rateCarry_ -= static_cast<float>(n);
            for (int i = 0; i < n; ++i) EmitOne();
        }
        time_ += step;
        remaining -= step;
        if (endsCycle) {
            if (loop) {
                time_ = 0.f;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        playing_ = false;
        stopped.Raise();
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position
                                                             : transform().TransformPoint(p.position);
}

void ParticleSystem::OnEnable() {
    // Starts this system alone, leaving children to their own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // A hidden effect is gone, not frozen: shown again, it starts afresh.
    particles_.clear();
    // The flags are reset directly, so stopped is not raised here.
    emitting_ = false;
    playing_ = false;
    paused_ = false;
    time_ = 0.f;
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}
