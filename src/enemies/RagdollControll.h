// The ragdoll of an enemy model: every body and collider below its root, switched
// between riding along with the animated model (kinematic, colliders off) and falling
// as a loose body when the enemy dies.
#pragma once

#include <vector>

#include "platform/core/Core.h"

class Rigidbody;
class BoxCollider;
class CapsuleCollider;
class SphereCollider;

class RagdollControll : public Component {
public:
    // Root of the ragdoll; set in the scene or by the first StartControll.
    Ref<GameObject> target;
    // The part that receives the death impulse.
    Ref<Rigidbody> targetRigidbody;
    // Everything found under `target`. Only ever appended to, so a second StartControll
    // adds the parts again rather than replacing the first set.
    std::vector<Ref<Rigidbody>> rbRagdool;
    std::vector<Ref<BoxCollider>> boxColliders;
    std::vector<Ref<CapsuleCollider>> capsuleColliders;
    std::vector<Ref<SphereCollider>> sphereColliders;
    // Switch the ragdoll off right after its parts are collected.
    bool startDisable = false;

    Rigidbody* TargetRigidbody() const { return targetRigidbody.get(); }

    // Keeps a target set earlier; the argument only fills an unset one.
    void StartControll(GameObject* _target);
    void Enable() { UpdateRagdoll(true); }
    void Disable() { UpdateRagdoll(false); }
    // Bodies simulate and colliders collide exactly when turnOn.
    void UpdateRagdoll(bool turnOn);
};
