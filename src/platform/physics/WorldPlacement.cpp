// Placing a collider: the body it belongs to, its pose relative to that body (or the world),
// and the collision object a static collider or a riding trigger needs of its own.
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

// Ties a collider record to the nearest body above it and gives the record its pose and, where
// needed, its own Bullet object. Place stores the owner and the trigger choice, then works out the
// pose through ComputeLocal or directly in world space. A solid on a body gets no object here; it
// is left to the rebuild that Place queues. Unplace reverses this and ignores a record that is not
// placed. Place has no such guard, so a placed record must pass through Unplace first, or its body
// would list it twice.
BodyRec* WorldImpl::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->alive() && rb->rec_ && rb->rec_->registered) return rb->rec_;
        }
    }
    return nullptr;
}

bool WorldImpl::AcceptPose(ColliderRec& c, const Vector3& p, const Quaternion& q) {
    // A rejected pose leaves the old one in force and logs once; the next finite pose arms the
    // message again.
    if (Finite(p) && Finite(q)) {
        c.badPoseLogged = false;
        return true;
    }
    if (!c.badPoseLogged)
        Debug::LogError(
            "Collider on '" + c.comp->gameObject().name +
            "': its position, rotation or center is not a finite number; the shape keeps its last pose");
    c.badPoseLogged = true;
    return false;
}

void WorldImpl::ComputeLocal(ColliderRec& c, const BodyRec& b) const {
    const Transform& ct = *c.transform;
    if (&ct == b.transform) {
        // Scale applies per axis: scale (2,1,1) with center (1,0,0) gives (2,0,0).
        c.pos = c.params.scale * c.params.center;
        c.rot = QuatMath::identity;
        return;
    }
    const Transform& bt = *b.transform;
    Quaternion inv = glm::inverse(bt.rotation());
    // Only the body's position and rotation are undone, not its scale, so offsets stay in world
    // units. With an unrotated body at x = 10 and scale 2, a center at world x = 12 becomes 2, not
    // 1.
    Vector3 p = inv * (ct.TransformPoint(c.params.center) - bt.position());
    Quaternion q = glm::normalize(inv * ct.rotation());
    if (!AcceptPose(c, p, q)) return;
    c.pos = p;
    c.rot = q;
}

void WorldImpl::AddObject(ColliderRec& c) {
    if (c.inWorld) return;
    btCollisionObject* o = c.object.get();
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE * (c.trigger ? 1 : 0);
    if (c.body) {
        // A trigger riding on a body: moved by the sync, always awake so it keeps testing.
        o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        // As Bullet does for static rigid bodies: static never counts as awake.
        o->forceActivationState(ISLAND_SLEEPING);
    }
    world_->addCollisionObject(o);
    c.inWorld = true;
}

void WorldImpl::RemoveObject(ColliderRec& c) {
    if (!c.inWorld) return;
    world_->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void WorldImpl::Place(ColliderRec& c, BodyRec* body, bool trigger) {
    c.changedStep = step_ + 1;
    c.trigger = trigger;
    c.body = body;
    c.placed = true;
    // A collider on its body's own transform keeps its local pose when that transform moves, so it
    // skips move notices.
    c.HearOfMoves(!body || c.transform != body->transform);
    c.exitBody.reset();
    c.layer = c.comp->gameObject().layer;
    if (body) {
        body->colliders.push_back(&c);
        MarkRebuild(*body);
        QueueBody(*body);
        if (trigger) ++body->triggerCount;
        ComputeLocal(c, *body);
    } else {
        Vector3 p = c.transform->TransformPoint(c.params.center);
        Quaternion q = c.transform->rotation();
        if (AcceptPose(c, p, q)) {
            c.pos = p;
            c.rot = q;
        }
    }
    bool ownObject = !body || trigger;
    if (!ownObject) return;
    // Made once and kept across placements. Describe relies on this user index and pointer to get
    // from the object back to the record.
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(kColliderObject);
        c.object->setUserPointer(&c);
        c.object->setFriction(kFriction);
    }
    c.object->setCollisionShape(c.shape.get());
    if (body) {
        // Until the Bullet body is built, the rigidbody's transform stands in for its pose.
        const btTransform& bw =
            body->body ? body->body->getWorldTransform()
                       : ToBt(body->comp->transform().position(), body->comp->transform().rotation());
        c.object->setWorldTransform(bw * ToBt(c.pos, c.rot));
    } else {
        c.object->setWorldTransform(ToBt(c.pos, c.rot));
    }
    AddObject(c);
}

void WorldImpl::Unplace(ColliderRec& c) {
    if (!c.placed) return;
    c.changedStep = step_ + 1;
    if (c.body) {
        std::erase(c.body->colliders, &c);
        // Relies on the flag Place stored, so it must not change while the collider is placed or
        // the count drifts.
        if (c.trigger) --c.body->triggerCount;
        MarkRebuild(*c.body);
        if (c.body->registered) QueueBody(*c.body);
    }
    RemoveObject(c);
    c.body = nullptr;
    c.HearOfMoves(true);
    c.placed = false;
    c.childIndex = -1;
}

}  // namespace physics_detail
