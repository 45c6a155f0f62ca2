// The monster's ball (the Shoot ability): resting hidden under the monster until fired,
// it then flies in world space to where the target stood, hurts the first opponent or item
// it touches with the monster's melee damage (never a knock-back), and comes home on a hit,
// on arrival, or after its lifetime.
#pragma once

#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Material.h"

class Collider;
class MeshRenderer;
class TrailRenderer;
class IEnemy;

class Ball : public Component {
public:
    static constexpr float HitDistance = 0.1f;
    static constexpr float LifeTime = 3.f;
    // Where the ball rests in the monster's frame: in front of its mouth.
    static constexpr Vector3 RestPosition{0.f, 0.925f, 0.832f};

    // Scene data and state, in the order a scene sets them.
    Ref<MeshRenderer> meshRenderer;
    std::vector<MaterialPtr> materials;  // one per monster, by the selected monster number
    float speed = 30.f;
    Ref<TrailRenderer> trailRenderer;
    Vector3 target{0.f};
    // How far from its centre the ball touches things on its way.
    float radius = 0.25f;

    // Back under the monster at the rest position, hidden.
    void StartPosition();
    // Home after the lifetime, whatever happened.
    Routine DisableBall();
    // Home a frame after a hit.
    Routine DisableBallOneTick();

    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

private:
    void TakeLook();
    // Hurts what it touched when that is an opponent or item; true when it was.
    bool Touch(GameObject& other);
    // Anything touched on the way from `from` to `to`: the physics step runs less often
    // than frames, and at 30 units a second a ball could cross an opponent between two steps.
    bool SweepFor(const Vector3& from, const Vector3& to);

    // The monster it came from, to go back to when the level's monster is gone.
    Ref<GameObject> home_;
    // The first thing touched ends the flight: nothing else is hurt in the frame before it returns.
    bool hit_ = false;
    std::vector<Collider*> overlaps_;
};
