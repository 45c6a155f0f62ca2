// The step: pending changes flushed into Bullet, one simulation step of exactly dt, then
// the bodies' poses and velocities written back to their transforms.
#include <algorithm>

#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

void WorldImpl::Step(float dt) {
    if (!(dt > 0.f)) return;
    if (dt != lastDt_) {
        lastDt_ = dt;
        for (BodyRec* b : bodies_) b->drag = -1.f;  // damping is per step; recompute
    }
    Flush(FlushMode::Step, dt);
    ++step_;
    // One substep of exactly dt: the engine owns the fixed clock.
    world_->stepSimulation(dt, 0);
    GatherContacts();
    WriteBack();
    aabbsStale_ = true;
}

void WorldImpl::WriteBack() {
    writeOrder_.clear();
    bool nested = false;
    for (BodyRec* b : bodies_) {
        if (!b->inWorld) continue;
        if (b->kinematic) {
            if (!b->moved && b->comp->velocity_ == Vector3(0.f)) continue;
        } else {
            bool active = b->body->isActive();
            if (!active && !b->wasActive && !b->moved) continue;
            b->wasActive = active;
        }
        const Transform* parent = b->transform->parent();
        b->depth = 0;
        for (const Transform* t = parent; t; t = t->parent()) ++b->depth;
        nested = nested || b->depth > 0;
        writeOrder_.push_back(b);
    }
    // Parents first, so a child body's pose is not shifted by its parent's write.
    if (nested)
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
    for (BodyRec* b : writeOrder_) {
        Rigidbody& rb = *b->comp;
        Transform& t = *b->transform;
        if (b->kinematic) {
            if (b->moved) {
                const btTransform& w = b->body->getWorldTransform();
                t.SetPosition(FromBt(w.getOrigin()));
                t.SetRotation(FromBt(w.getRotation()));
                rb.velocity_ = FromBt(b->body->getLinearVelocity());
                rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
            } else {
                rb.velocity_ = rb.angularVelocity_ = Vector3(0.f);
            }
        } else {
            const btTransform& w = b->body->getWorldTransform();
            t.SetPosition(FromBt(w.getOrigin()));
            t.SetRotation(FromBt(w.getRotation()));
            rb.velocity_ = FromBt(b->body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
        }
        b->moved = false;
        b->lastPos = t.position();
        b->lastRot = t.rotation();
        // The change came from the simulation; the flag keeps meaning "moved by game code".
        t.hasChanged = false;
    }
    SyncRidingTriggers();
}

void WorldImpl::SyncRidingTriggers() {
    for (BodyRec* b : bodies_) {
        if (b->triggerCount == 0) continue;
        const btTransform& bw = b->body->getWorldTransform();
        for (ColliderRec* c : b->colliders)
            if (c->trigger && c->object) c->object->setWorldTransform(bw * ToBt(c->pos, c->rot));
    }
}

void WorldImpl::SyncTransforms() {
    Flush(FlushMode::Transforms, lastDt_);
}

}  // namespace physics_detail
