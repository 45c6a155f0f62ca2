// Colliders and the contact records handed to OnCollision*/OnTrigger* callbacks.
// The shapes live in the physics world; a component only holds its settings.
#pragma once

#include <span>

#include "platform/core/Bounds.h"
#include "platform/core/GameObject.h"

class Rigidbody;
namespace physics_detail {
struct ColliderRec;
class WorldImpl;
}  // namespace physics_detail

struct ContactPoint {
    Vector3 point{0.f};
    // Points away from the other collider, towards the one receiving the callback.
    Vector3 normal{0.f};
    // Negative while the shapes overlap.
    float separation = 0.f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback is told about the other side. Valid for the duration of
// the call only: the contact points live in a buffer the world reuses.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its rigidbody, if it has one
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;    // the other rigidbody's transform, else the collider's
    // Velocity of the other body minus this body's, as they were when the contact began this step.
    Vector3 relativeVelocity{0.f};
    // Total impulse the solver applied to this side in the step (zero for exits).
    Vector3 impulse{0.f};
    std::span<const ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // An empty point when `index` is out of range.
    ContactPoint GetContact(int index) const;
};

// Contacts are reported per pair of colliders, to every component of each collider's
// object and, when it differs, of the object of the collider's rigidbody. A pair needs a
// dynamic body on one side, or a trigger with a rigidbody (kinematic will do) on one side;
// static against static reports nothing. Exits:
//  - when the shapes part, at the step that finds them apart;
//  - when a collider is disabled, its object deactivated or its isTrigger toggled, at the
//    next step (a toggled pair that still overlaps then enters anew as the other kind);
//  - when a collider or its object is destroyed, at once, while it still exists, so the
//    other side may look at it.
//  The object that went away (deactivated or destroyed) hears nothing itself; a collider
//  merely disabled still tells its own object. Pairs whose bodies are all asleep stay
//  touching without Stay callbacks, as sleeping bodies do.
class Collider : public Component, protected MirrorOwner {
public:
    enum class Shape { Box, Sphere, Capsule };

    ~Collider() override;

    // Switchable at any time; the change takes effect at the next physics step. Triggers
    // never push anything; they only report OnTriggerEnter/Stay/Exit.
    Mirrored<bool> isTrigger{this, false};
    // In the object's local space (scaled by the transform).
    Mirrored<Vector3> center{this, Vector3(0.f)};

    virtual Shape shapeType() const = 0;
    // The nearest enabled Rigidbody on this object or a parent; none makes a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape; empty while the collider is disabled or inactive.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider() = default;
    // A setting or the object's layer changed: the world looks at this collider next flush.
    void MirroredSettingChanged() override;
    void ObjectSettingChanged() override { MirroredSettingChanged(); }

private:
    friend class physics_detail::WorldImpl;
    physics_detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Mirrored<Vector3> size{this, Vector3(1.f)};
    Shape shapeType() const override { return Shape::Box; }
};

class SphereCollider : public Collider {
public:
    Mirrored<float> radius{this, 0.5f};
    Shape shapeType() const override { return Shape::Sphere; }
};

class CapsuleCollider : public Collider {
public:
    Mirrored<float> radius{this, 0.5f};
    // End to end, caps included; never less than two radii.
    Mirrored<float> height{this, 2.f};
    // Axis of the capsule in local space: 0 = X, 1 = Y, 2 = Z.
    Mirrored<int> direction{this, 1};
    Shape shapeType() const override { return Shape::Capsule; }
};
