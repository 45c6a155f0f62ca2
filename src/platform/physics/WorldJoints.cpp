// Joints: each joint's Bullet constraint, made against the poses its bodies have when
// it is made, and dropped whenever either body leaves or re-enters the world.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

void WorldImpl::RemoveJointConstraint(JointRec& j) {
    if (!j.constraint) return;
    world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void WorldImpl::DropJointsOf(BodyRec& b) {
    for (JointRec* j : joints_)
        if (j->a == &b || j->b == &b) RemoveJointConstraint(*j);
}

namespace {
// Registered and made: a body a joint can hold, in the world or not.
bool Built(const BodyRec* b) {
    return b && b->registered && b->body && !b->needsRebuild;
}
}  // namespace

bool WorldImpl::NeedsWorld(const BodyRec& b) const {
    if (b.hasSolid || !b.kinematic) return true;
    // A kinematic anchor of a joint that holds a simulated body (as the components say now:
    // the other side may be switching in the same flush).
    for (const JointRec* j : joints_) {
        const Rigidbody* own = j->own.get();
        const Rigidbody* other = j->comp->connectedBody.value().get();
        const Rigidbody* partner = own == b.comp ? other : other == b.comp ? own : nullptr;
        if (partner && partner->isActiveAndEnabled() && !partner->isKinematic) return true;
    }
    return false;
}

void WorldImpl::SyncJoints() {
    // Nothing a joint depends on changed since the last look: every joint stands as it was.
    if (!jointsDirty_) return;
    jointsDirty_ = false;
    jointsWaiting_ = false;
    for (JointRec* j : joints_) {
        Joint& comp = *j->comp;
        if (!j->own) j->own = Ref<Rigidbody>(comp.GetComponent<Rigidbody>());
        Rigidbody* own = j->own.get();
        Rigidbody* other = comp.connectedBody.value().get();
        for (Rigidbody* side : {own, other})
            if (side && side->rec_) side->rec_->jointed = true;
        BodyRec* a = own && Built(own->rec_) ? own->rec_ : nullptr;
        BodyRec* b = other && Built(other->rec_) ? other->rec_ : nullptr;
        if (!a || (other && !b)) jointsWaiting_ = true;
        // Between two kinematic bodies (or a kinematic one and the world) a joint holds
        // nothing, so it stays out of the solver until a side starts to simulate.
        bool valid = a && (!other || b) && a != b && (!a->kinematic || (b && !b->kinematic));
        if (j->constraint &&
            (!valid || a != j->a || b != j->b || a->generation != j->genA || (b && b->generation != j->genB)))
            RemoveJointConstraint(*j);
        if (!valid || j->constraint) continue;
        // A kinematic side without solids was left out of the world; it anchors now.
        for (BodyRec* side : {a, b})
            if (side && !side->inWorld) {
                Teleport(*side, side->transform->position(), side->transform->rotation());
                EnterWorld(*side);
                ApplySettings(*side, true);
            }

        // The joint holds the pose the bodies have now.
        const btTransform& wa = a->body->getWorldTransform();
        Vector3 worldAnchor = own->transform().TransformPoint(comp.anchor);
        btTransform frameA;
        frameA.setIdentity();
        frameA.setOrigin(wa.inverse() * ToBt(worldAnchor));
        if (comp.kind() == Joint::Kind::Character) {
            auto& cj = static_cast<CharacterJoint&>(comp);
            btVector3 x = ToBt(VecMath::Normalized(cj.axis));
            if (x.length2() < 1e-8f) x = btVector3(1, 0, 0);
            btVector3 y = ToBt(cj.swingAxis);
            y -= x * x.dot(y);
            if (y.length2() < 1e-8f) {
                btVector3 unused;
                btPlaneSpace1(x, y, unused);
            }
            y.normalize();
            btVector3 z = x.cross(y);
            frameA.setBasis(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()));
        }
        btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
        btTransform frameB = bodyB.getWorldTransform().inverse() * (wa * frameA);
        if (comp.kind() == Joint::Kind::Character) {
            auto& cj = static_cast<CharacterJoint&>(comp);
            auto cone = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
            float twist =
                std::max(std::fabs(cj.lowTwistLimit), std::fabs(cj.highTwistLimit)) * Mathf::Deg2Rad;
            cone->setLimit(std::fabs(cj.swing1Limit) * Mathf::Deg2Rad,
                           std::fabs(cj.swing2Limit) * Mathf::Deg2Rad, twist);
            j->constraint = std::move(cone);
        } else {
            j->constraint = std::make_unique<btFixedConstraint>(*a->body, bodyB, frameA, frameB);
        }
        world_->addConstraint(j->constraint.get(), !comp.enableCollision);
        j->a = a;
        j->b = b;
        j->genA = a->generation;
        j->genB = b ? b->generation : 0;
    }
}

}  // namespace physics_detail
