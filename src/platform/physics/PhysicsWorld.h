// The physics system of an engine: steps the simulation once per fixed step, keeps
// bodies and colliders in line with their objects, and delivers contact callbacks.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace physics_detail {
class WorldImpl;
}

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // The rigidbody's transform, else the collider's.
    Transform* transform = nullptr;
};

class PhysicsWorld : public EngineSystem {
public:
    static constexpr int kLayerCount = 32;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // Before the other systems' fixed steps, so they see this step's positions.
    int order() const override { return -100; }
    void FixedStep(float dt) override;
    void AfterFixedStep() override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Triggers are hit by queries unless a query says otherwise.
    bool queriesHitTriggers = true;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                 int layerMask, QueryTriggerInteraction triggers);
    int OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers,
                      std::vector<Collider*>& results);
    // Pushes transform changes made since the last step into the simulation now, so
    // queries see them; the step itself always does this.
    void SyncTransforms();

    // Diagnostics for tests and the debug console.
    int objectCount() const;          // collision objects in the simulation
    int contactPairCount() const;     // collider pairs touching as of the last step
    int broadphasePairCount() const;  // pairs of overlapping bounds Bullet tests for contact
    int awakeObjectCount() const;     // collision objects Bullet keeps awake (moved each step)

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};
