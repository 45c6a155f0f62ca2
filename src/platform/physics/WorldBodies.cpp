// A rigidbody's Bullet side: its shape built from its solid colliders, its settings,
// teleports from outside the simulation, and what game code asked of it since the last step.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

namespace {

constexpr float kLinearSleep = 0.1f;
constexpr float kAngularSleep = 0.1f;

// Per-step damping that matches v *= 1 / (1 + drag * dt) over a step of dt.
float BulletDamping(float drag, float dt) {
    if (!(drag > 0.f) || !(dt > 0.f)) return 0.f;
    float perStep = 1.f / (1.f + drag * dt);
    return std::clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
}

btVector3 Factors(int constraints, int firstBit) {
    return btVector3((constraints & (1 << firstBit)) ? 0.f : 1.f,
                     (constraints & (1 << (firstBit + 1))) ? 0.f : 1.f,
                     (constraints & (1 << (firstBit + 2))) ? 0.f : 1.f);
}

}  // namespace

void WorldImpl::Teleport(BodyRec& b, const Vector3& p, const Quaternion& q) {
    if (!Finite(p) || !Finite(q)) {
        // A broken pose never reaches Bullet; the body stays where it was.
        if (!b.badPoseLogged)
            Debug::LogError(
                "Rigidbody on '" + b.comp->gameObject().name +
                "': its position or rotation is not a finite number; the body keeps its last pose");
        b.badPoseLogged = true;
        return;
    }
    b.badPoseLogged = false;
    btTransform tr = ToBt(p, glm::normalize(q));
    b.body->setWorldTransform(tr);
    b.body->setInterpolationWorldTransform(tr);
    b.lastPos = p;
    b.lastRot = q;
    if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.body->updateInertiaTensor();
        b.body->activate(true);
    }
    // The step refreshes the bounds of every awake body itself; only a sleeping one needs it
    // now. Bounds of a body without solid colliders pair with nothing.
    if (b.inWorld && b.hasSolid && !b.body->isActive()) world_->updateSingleAabb(b.body.get());
}

void WorldImpl::EnterWorld(BodyRec& b) {
    if (b.inWorld) return;
    world_->addRigidBody(b.body.get());
    b.inWorld = true;
    if (b.kinematic) {
        b.kinematicIndex = static_cast<int>(kinematicInWorld_.size());
        kinematicInWorld_.push_back(&b);
    }
}

void WorldImpl::LeaveWorld(BodyRec& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
    const int i = b.kinematicIndex;
    if (i < 0) return;
    kinematicInWorld_[static_cast<size_t>(i)] = kinematicInWorld_.back();
    kinematicInWorld_[static_cast<size_t>(i)]->kinematicIndex = i;
    kinematicInWorld_.pop_back();
    b.kinematicIndex = -1;
}

void WorldImpl::Rebuild(BodyRec& b) {
    Rigidbody& rb = *b.comp;
    btVector3 keepLinear(0, 0, 0), keepAngular(0, 0, 0);
    bool wasDynamic = b.body && b.inWorld && !b.kinematic;
    if (wasDynamic) {
        keepLinear = b.body->getLinearVelocity();
        keepAngular = b.body->getAngularVelocity();
    }
    LeaveWorld(b);

    // Shape: the single collider itself when it sits at the body's origin, else a compound.
    std::vector<ColliderRec*>& solids = solidsScratch_;
    solids.clear();
    for (ColliderRec* c : b.colliders)
        if (!c->trigger) solids.push_back(c);
    b.hasSolid = !solids.empty();
    btCollisionShape* shape = nullptr;
    if (b.compound) retiredShapes_.push_back(std::move(b.compound));
    if (solids.size() == 1 && &solids[0]->comp->transform() == &rb.transform() &&
        solids[0]->params.center == Vector3(0.f)) {
        shape = solids[0]->shape.get();
        solids[0]->childIndex = -1;
    } else if (!solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (size_t k = 0; k < solids.size(); ++k) {
            ComputeLocal(*solids[k], b);
            b.compound->addChildShape(ToBt(solids[k]->pos, solids[k]->rot), solids[k]->shape.get());
            solids[k]->childIndex = static_cast<int>(k);
        }
        shape = b.compound.get();
    } else {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.5f);
        shape = b.placeholder.get();
    }

    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape, btVector3(1, 1, 1));
        info.m_friction = kFriction;
        info.m_restitution = 0.f;
        info.m_linearSleepingThreshold = kLinearSleep;
        info.m_angularSleepingThreshold = kAngularSleep;
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserIndex(kBodyObject);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
    }

    bool switched = b.kinematic != rb.isKinematic;
    b.kinematic = rb.isKinematic;
    b.layer = rb.gameObject().layer;
    ApplySettings(b, true);

    Transform& t = rb.transform();
    Teleport(b, t.position(), t.rotation());
    if (NeedsWorld(b)) EnterWorld(b);
    ApplySettings(b, true);  // gravity is reset by addRigidBody
    if (!b.kinematic) {
        if (wasDynamic && !switched) {
            b.body->setLinearVelocity(keepLinear);
            b.body->setAngularVelocity(keepAngular);
        } else {
            // A body that starts (or stops being kinematic) starts from rest, unless game
            // code has just set a velocity for it, which the pending step applies.
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            if (!rb.velocitySet_) rb.velocity_ = Vector3(0.f);
            if (!rb.angularVelocitySet_) rb.angularVelocity_ = Vector3(0.f);
        }
        b.body->activate(true);
        b.wasActive = true;
    } else {
        rb.velocity_ = rb.angularVelocity_ = Vector3(0.f);
    }
    b.kinematicMoving = false;
    b.stepVelocity = FromBt(b.body->getLinearVelocity());
    ++b.generation;
    for (ColliderRec* c : b.colliders) c->changedStep = step_ + 1;
    b.needsRebuild = false;

    // Its riding triggers are filtered by the body's kind, which may have changed.
    for (ColliderRec* c : b.colliders)
        if (c->trigger && c->inWorld) {
            RemoveObject(*c);
            AddObject(*c);
        }
}

void WorldImpl::ApplySettings(BodyRec& b, bool force) {
    Rigidbody& rb = *b.comp;
    btRigidBody& body = *b.body;
    float mass = std::max(std::isfinite(rb.mass) ? rb.mass.value() : 1.f, 1e-7f);
    int constraints = static_cast<int>(rb.constraints.value());
    if (force || mass != b.mass) {
        b.mass = mass;
        if (b.kinematic) {
            // Static as well, as Bullet marks a body of no mass: its world then leaves the
            // body out of the loops over simulated bodies, which have nothing to do for it.
            body.setMassProps(0.f, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body without a solid collider touches nothing itself (its
            // triggers are objects of their own, always awake): it sleeps, so the step
            // does not refresh its bounds.
            body.forceActivationState(b.hasSolid ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        } else {
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                                btCollisionObject::CF_KINEMATIC_OBJECT));
            body.setMassProps(mass, inertia);
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0.f);
        }
        body.updateInertiaTensor();
    }
    if (force || rb.useGravity != b.useGravity) {
        b.useGravity = rb.useGravity;
        if (b.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity_));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        if (!force) body.activate(true);
    }
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(BulletDamping(rb.drag, lastDt_), BulletDamping(rb.angularDrag, lastDt_));
    }
    if (force || constraints != b.constraints) {
        b.constraints = constraints;
        body.setLinearFactor(Factors(constraints, 1));
        body.setAngularFactor(Factors(constraints, 4));
    }
}

void WorldImpl::ApplyPending(BodyRec& b, float dt) {
    Rigidbody& rb = *b.comp;
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            btTransform tr = body.getWorldTransform();
            if (rb.hasMovePosition_) tr.setOrigin(ToBt(rb.movePosition_));
            if (rb.hasMoveRotation_) tr.setRotation(ToBt(glm::normalize(rb.moveRotation_)));
            // Only the target moves; Bullet derives the velocity that carries it there.
            body.setWorldTransform(tr);
            b.moved = true;
        }
        // A velocity set on it lasts until the step's write-back clears it.
        if (rb.velocity_ != Vector3(0.f) || rb.angularVelocity_ != Vector3(0.f)) b.kinematicMoving = true;
    } else {
        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : FromBt(body.getWorldTransform().getOrigin());
            Quaternion q =
                rb.hasMoveRotation_ ? rb.moveRotation_ : FromBt(body.getWorldTransform().getRotation());
            Teleport(b, p, q);
            b.lastPos = rb.transform().position();
            b.lastRot = rb.transform().rotation();
            b.moved = true;  // the transform follows after the step
        }
        if (rb.sleepRequest_ > 0) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setActivationState(ISLAND_SLEEPING);
        }
        if (rb.velocitySet_) {
            body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
            body.activate(true);
        }
        if (rb.angularVelocitySet_) {
            body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
            body.activate(true);
        }
        if (rb.hasPending_) {
            body.applyCentralImpulse(ToBt(rb.pendingImpulse_ + rb.pendingForce_ * dt));
            Vector3 dv = rb.pendingVelocity_ + rb.pendingAcceleration_ * dt;
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv) * body.getLinearFactor());
            body.applyTorqueImpulse(ToBt(rb.pendingTorqueImpulse_ + rb.pendingTorque_ * dt));
            Vector3 dw = rb.pendingAngularVelocity_ + rb.pendingAngularAcceleration_ * dt;
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(dw) * body.getAngularFactor());
            body.activate(true);
        }
        if (rb.sleepRequest_ < 0) body.activate(true);
        b.stepVelocity = FromBt(body.getLinearVelocity());
    }
    b.requested = false;
    rb.velocitySet_ = rb.angularVelocitySet_ = false;
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    rb.sleepRequest_ = 0;
    if (rb.hasPending_) {
        rb.hasPending_ = false;
        rb.pendingImpulse_ = rb.pendingForce_ = rb.pendingVelocity_ = rb.pendingAcceleration_ = Vector3(0.f);
        rb.pendingTorqueImpulse_ = rb.pendingTorque_ = Vector3(0.f);
        rb.pendingAngularVelocity_ = rb.pendingAngularAcceleration_ = Vector3(0.f);
    }
}

}  // namespace physics_detail
