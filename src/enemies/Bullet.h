// A defender's bullet: flies straight to where its target stood when it was fired, hurts
// the first opponent (other than its shooter) or the monster it touches, and vanishes a
// moment after reaching its point when it touched nothing.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

class IEnemy;
class TrailRenderer;

class Bullet : public Component {
public:
    static constexpr float ArriveDistance = 0.1f;
    static constexpr float VanishDelay = 0.2f;
    static constexpr int32_t Damage = 1;
    // What the monster's death is put down to.
    static constexpr const char* KillerName = "Defender";

    // Scene data and state, in the order a scene sets them.
    Ref<TrailRenderer> trailRenderer;
    float speed = 60.f;
    Vector3 targetPosition{0.f};
    Ref<IEnemy> _enemyMain;  // the shooter

    // Remembers the shooter and where the target is now; the bullet flies there. The point
    // is taken at the bullet's own height above the target's feet, so it flies level.
    void Build(GameObject* target, IEnemy* enemy);
    bool IsBuilt() const { return built_; }

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Touch(GameObject& other);
    void Vanish();
    bool built_ = false;
    bool arrived_ = false;
};
