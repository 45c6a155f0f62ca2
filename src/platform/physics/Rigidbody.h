// A body the physics world moves. Settings are plain fields read at every physics
// step; forces, velocities and moves requested between steps apply at the next one.
#pragma once

#include "platform/core/GameObject.h"

namespace physics_detail {
struct BodyRec;
class WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
    Force,           // mass * distance / time^2, spread over the step
    Acceleration,    // distance / time^2, ignores mass
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, ignores mass
};

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

class Rigidbody : public Component, private MirrorOwner {
public:
    ~Rigidbody() override;

    Mirrored<float> mass{this, 1.f};
    // Linear and angular damping per second, as the engine this API imitates defines them.
    Mirrored<float> drag{this, 0.f};
    Mirrored<float> angularDrag{this, 0.05f};
    Mirrored<bool> useGravity{this, true};
    // A kinematic body is pushed by nothing. It jumps to wherever its transform is put
    // (with no velocity), and MovePosition/MoveRotation carry it there over the next step
    // with the velocity that takes, pushing dynamic bodies on the way. Switching to
    // dynamic starts it from rest. Switchable at any time.
    Mirrored<bool> isKinematic{this, false};
    Mirrored<RigidbodyConstraints> constraints{this, RigidbodyConstraints::None};

    // As of the last physics step, or as last set.
    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(const Vector3& w);

    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Kinematic: moved there during the next step, pushing what is in the way.
    // Dynamic: put there at the next step, keeping its velocity.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void ObjectSettingChanged() override { MirroredSettingChanged(); }

private:
    friend class physics_detail::WorldImpl;
    // A setting or the object's layer changed: the world looks at this body next flush.
    void MirroredSettingChanged() override;
    // Tells the world this body has a request for the next step.
    void Requested();
    physics_detail::BodyRec* rec_ = nullptr;

    Vector3 velocity_{0.f};
    Vector3 angularVelocity_{0.f};
    // Requests gathered between steps.
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    Vector3 pendingImpulse_{0.f};  // Force * dt and Impulse, in mass units
    Vector3 pendingForce_{0.f};
    Vector3 pendingVelocity_{0.f};  // VelocityChange and Acceleration * dt
    Vector3 pendingAcceleration_{0.f};
    Vector3 pendingTorqueImpulse_{0.f};
    Vector3 pendingTorque_{0.f};
    Vector3 pendingAngularVelocity_{0.f};
    Vector3 pendingAngularAcceleration_{0.f};
    bool hasPending_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{0.f};
    Quaternion moveRotation_{1.f, 0.f, 0.f, 0.f};
    int sleepRequest_ = 0;  // -1 wake, +1 sleep
};
