// Turns the floating joystick into the monster's movement, every physics step: speed
// from the monster's upgrades and the level's ability, the wake-up of the room on the
// first move, the model turned along the way and the height held on the floor.
#pragma once

#include "platform/core/Core.h"

class FloatingJoystick;
class Rigidbody;
class Animator;

class PlayerJoystick : public Component {
public:
    // Every level starts the monster here.
    static Vector3 StartPosition() { return {0.f, -1.f, 10.f}; }
    // The floor height the monster is held at while it moves.
    static constexpr float FloorHeight = -1.f;

    float speed = 5.f;
    // Effective speed, recomputed every physics step.
    float _CalculateSpeed = 0.f;
    Ref<FloatingJoystick> variableJoystick;
    Ref<Rigidbody> rb;
    Ref<Animator> animator;
    // The model that faces the movement direction.
    Ref<GameObject> transformUnit;

    // speed x (1 + 0.01 x speed_level) x (1 + upSpeed) of the selected monster and the level's ability.
    float CalculateSpeed() const;

    void Awake() override;
    // Takes the scene's joystick when none was set.
    void Start() override;
    void FixedUpdate() override;
};
