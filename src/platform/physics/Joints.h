// Joints between two rigidbodies (or a rigidbody and the world), as ragdolls use them.
// A joint needs a Rigidbody on its own object; it holds while both bodies simulate.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Mirrored.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

namespace physics_detail {
struct JointRec;
class WorldImpl;
}  // namespace physics_detail

class Joint : public Component, protected MirrorOwner {
public:
    ~Joint() override;

    // None joins the body to a fixed point of the world.
    Mirrored<Ref<Rigidbody>> connectedBody{this, Ref<Rigidbody>()};
    // Where the joint sits, in this object's local space.
    Vector3 anchor{0.f};
    // Whether the two joined bodies still collide with each other.
    bool enableCollision = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    enum class Kind { Fixed, Character };
    virtual Kind kind() const = 0;

protected:
    Joint() = default;

private:
    void MirroredSettingChanged() override;

    friend class physics_detail::WorldImpl;
    physics_detail::JointRec* rec_ = nullptr;
};

// Holds the two bodies in the pose they had when the joint formed.
class FixedJoint : public Joint {
public:
    Kind kind() const override { return Kind::Fixed; }
};

// A ball joint with a twist about `axis` and a cone of swing about `swingAxis` and the
// third axis, as a limb of a ragdoll. Limits in degrees; the twist is kept symmetric,
// using the larger of the two twist limits.
class CharacterJoint : public Joint {
public:
    Vector3 axis{1.f, 0.f, 0.f};
    Vector3 swingAxis{0.f, 1.f, 0.f};
    float lowTwistLimit = -20.f;
    float highTwistLimit = 70.f;
    float swing1Limit = 40.f;
    float swing2Limit = 40.f;
    Kind kind() const override { return Kind::Character; }
};
