// The step: pending changes flushed into Bullet, one simulation step of exactly dt, then
// the bodies' poses and velocities written back to their transforms.
#include <algorithm>

#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

void WorldImpl::Step(float dt) {
    if (!(dt > 0.f)) return;
    if (dt != lastDt_) {
        lastDt_ = dt;
        // Damping is per step: every body takes it again at this flush.
        for (BodyRec* b : bodies_) {
            b->drag = -1.f;
            b->settingsDirty = true;
            if (b->registered) QueueBody(*b);
        }
    }
    Flush(FlushMode::Step, dt);
    // A body that fell asleep in the last step had its velocity cleared by this one's start.
    for (BodyRec* b : sleepers_)
        if (b->inWorld && !b->kinematic && !b->queued) b->stepVelocity = FromBt(b->body->getLinearVelocity());
    sleepers_.clear();
    ++step_;
    // One substep of exactly dt: the engine owns the fixed clock.
    world_->stepSimulation(dt, 0);
    GatherContacts();
    WriteBack();
    aabbsStale_ = true;
}

void WorldImpl::WriteBack() {
    writeOrder_.clear();
    int deepest = 0;
    // Bullet's own list of simulated bodies, then the kinematic ones; a body out of the
    // world has nothing to write.
    const auto& inWorld = world_->getNonStaticRigidBodies();
    auto take = [&](BodyRec* b) {
        b->depth = 0;
        for (const Transform* t = b->transform->parent(); t; t = t->parent()) ++b->depth;
        deepest = std::max(deepest, b->depth);
        writeOrder_.push_back(b);
    };
    for (BodyRec* b : kinematicInWorld_)
        if (b->moved || b->kinematicMoving) take(b);
    for (int i = 0; i < inWorld.size(); ++i) {
        auto* b = static_cast<BodyRec*>(inWorld[i]->getUserPointer());
        if (!b || !b->inWorld || b->kinematic) continue;
        bool active = b->body->isActive();
        if (!active && !b->wasActive && !b->moved) continue;
        // Falling asleep, it keeps a last small velocity that the next step clears.
        if (!active && b->wasActive) sleepers_.push_back(b);
        b->wasActive = active;
        take(b);
    }
    for (BodyRec* b : movedOutside_)
        if (!b->inWorld && b->registered) take(b);
    movedOutside_.clear();
    // Parents first, so a child body's pose is not shifted by its parent's write: a stable
    // bucket pass per depth, into a buffer that is kept.
    const std::vector<BodyRec*>* order = &writeOrder_;
    if (deepest > 0) {
        writeSorted_.clear();
        for (int d = 0; d <= deepest; ++d)
            for (BodyRec* b : writeOrder_)
                if (b->depth == d) writeSorted_.push_back(b);
        order = &writeSorted_;
    }
    for (size_t i = 0; i < order->size(); ++i) {
        PrefetchAhead(*order, i);
        BodyRec* b = (*order)[i];
        Rigidbody& rb = *b->comp;
        Transform& t = *b->transform;
        writing_ = b;
        if (b->kinematic) {
            if (b->moved) {
                const btTransform& w = b->body->getWorldTransform();
                t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
                rb.velocity_ = FromBt(b->body->getLinearVelocity());
                rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
            } else {
                rb.velocity_ = rb.angularVelocity_ = Vector3(0.f);
            }
            b->kinematicMoving = rb.velocity_ != Vector3(0.f) || rb.angularVelocity_ != Vector3(0.f);
        } else {
            const btTransform& w = b->body->getWorldTransform();
            t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
            rb.velocity_ = FromBt(b->body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
            // What the next step starts from, unless game code changes it before then.
            b->stepVelocity = rb.velocity_;
        }
        writing_ = nullptr;
        b->moved = false;
        b->lastPos = t.position();
        b->lastRot = t.rotation();
        // The change came from the simulation; the flag keeps meaning "moved by game code".
        t.hasChanged = false;
        SyncRidingTriggers(*b);
    }
}

void WorldImpl::SyncRidingTriggers(BodyRec& b) {
    if (b.triggerCount == 0 || !b.body) return;
    const btTransform& bw = b.body->getWorldTransform();
    for (ColliderRec* c : b.colliders)
        if (c->trigger && c->object) c->object->setWorldTransform(bw * ToBt(c->pos, c->rot));
}

void WorldImpl::SyncTransforms() {
    Flush(FlushMode::Transforms, lastDt_);
}

}  // namespace physics_detail
