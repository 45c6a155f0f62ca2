/*
 * Moves the monster from the joystick once per physics step. Awake places it and finds its body,
 * Start finds the joystick, and FixedUpdate recomputes the speed, turns the model and sets the
 * position. The step ends early once the room reports the game over, so neither input nor the
 * height hold applies then.
 */
#include "level/PlayerJoystick.h"
#include "level/Room.h"

#include "contracts/ActivAbility.h"
#include "core/GameData.h"
#include "level/RoomControll.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
#include "platform/ui/FloatingJoystick.h"

// With speed 5, speed_level 10 and upSpeed 0.2 this is 5 x 1.1 x 1.2 = 6.6. A selection out of
// range or a missing ability manager adds nothing.
float PlayerJoystick::CalculateSpeed() const {
    int32_t speedLevel = 0;
    float upSpeed = 0.f;
    const auto& units = GameData::ins->playerUnits;
    const int32_t n = GameData::ins->selectUnit;
    if (n >= 0 && n < static_cast<int32_t>(units.size()))
        speedLevel = units[static_cast<size_t>(n)].speed_level;
    if (const IAbilityManager* ability = GameData::ins->ability.get())
        upSpeed = ability->activAbility.upSpeed;
    return speed * (1.f + 0.01f * static_cast<float>(speedLevel)) * (1.f + upSpeed);
}

void PlayerJoystick::Awake() {
    transform().SetPosition(StartPosition());
    if (!rb) rb = GetComponent<Rigidbody>();
}

void PlayerJoystick::Start() {
    if (!variableJoystick) variableJoystick = FindObjectOfType<FloatingJoystick>();
    if (!variableJoystick)
        Debug::LogWarning("PlayerJoystick: no floating joystick in the scene; the monster cannot move");
}

void PlayerJoystick::FixedUpdate() {
    _CalculateSpeed = CalculateSpeed();
    RoomControll* room = Room();
    // While play is over nothing moves or holds the monster: one that went through a hole keeps falling.
    if (room && room->isGameOver) {
        if (animator) animator->SetBool("Move", false);
        return;
    }
    const float h = variableJoystick ? variableJoystick->Horizontal() : 0.f;
    const float v = variableJoystick ? variableJoystick->Vertical() : 0.f;
    // Not normalised: a half-deflected stick moves at half speed.
    const Vector3 d = Vec3::forward * v + Vec3::right * h;
    const bool moving = d != Vec3::zero;
    if (animator) animator->SetBool("Move", moving);
    if (moving) {
        // Called on every moving step; ActivateEnemy returns at once when the room is already
        // active.
        if (room) room->ActivateEnemy();
        if (transformUnit) transformUnit->transform().SetRotation(QuatMath::LookRotation(d, Vec3::up));
        const Vector3 from = rb ? rb->position() : transform().position();
        Vector3 to = from + d * _CalculateSpeed * Time::fixedDeltaTime();
        to.y = FloorHeight;
        if (rb) {
            rb->MovePosition(to);
        } else {
            transform().SetPosition(to);
        }
    }
    // Runs on still steps too, so the monster is put back to the floor height even without input.
    const Vector3 p = transform().position();
    transform().SetPosition({p.x, FloorHeight, p.z});
}
