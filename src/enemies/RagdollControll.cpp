/*
 * Gathers the rigid bodies and three kinds of collider below a root into lists, then switches them
 * together; only listed parts are switched, so StartControll has to come before Enable or Disable.
 */
#include "enemies/RagdollControll.h"

#include "platform/physics/Physics.h"

void RagdollControll::StartControll(GameObject* _target) {
    if (!target) target = _target;
    if (!target) {
        Debug::LogWarning("RagdollControll on \"" + name() + "\": no ragdoll root to collect");
        return;
    }
    // Inactive parts count too: a model hidden by its look picker still has a ragdoll.
    for (auto* rb : target->GetComponentsInChildren<Rigidbody>(true)) rbRagdool.emplace_back(rb);
    for (auto* c : target->GetComponentsInChildren<BoxCollider>(true)) boxColliders.emplace_back(c);
    for (auto* c : target->GetComponentsInChildren<CapsuleCollider>(true)) capsuleColliders.emplace_back(c);
    for (auto* c : target->GetComponentsInChildren<SphereCollider>(true)) sphereColliders.emplace_back(c);
    // Comes last because Disable reaches only the parts already collected.
    if (startDisable) Disable();
}

// Kinematic is the reverse of turnOn, and entries that have become empty are skipped.
void RagdollControll::UpdateRagdoll(bool turnOn) {
    for (auto& rb : rbRagdool)
        if (rb) rb->isKinematic = !turnOn;
    for (auto& c : boxColliders)
        if (c) c->SetEnabled(turnOn);
    for (auto& c : capsuleColliders)
        if (c) c->SetEnabled(turnOn);
    for (auto& c : sphereColliders)
        if (c) c->SetEnabled(turnOn);
}
