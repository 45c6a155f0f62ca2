// The flush that brings Bullet up to date with the components: pairs of disabled colliders end,
// then colliders (binding, shapes, layers, poses), bodies, riding triggers and joints sync in turn.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

namespace {

constexpr float kMinDimension = 1e-4f;

// Zero, negative and non-finite values warn and become the minimum; a positive value below the
// minimum is raised without a warning.
float Positive(float v, const char* what, const Collider& c) {
    if (std::isfinite(v) && v > 0.f) return std::max(v, kMinDimension);
    Debug::LogWarning(std::string(what) + " of the collider on '" + c.gameObject().name +
                      "' must be a positive number; using " + std::to_string(kMinDimension));
    return kMinDimension;
}

// Only the fields of the collider's own type are read. The others keep their defaults, so they
// cannot make SyncCollider see a changed shape.
ShapeParams ReadParams(const Collider& c, const Transform& t) {
    ShapeParams p;
    p.type = c.shapeType();
    p.center = Finite(c.center) ? c.center.value() : Vector3(0.f);
    // Mirroring scales count by their size alone. A transform without a parent has no outer scale
    // to include, so its local scale is enough.
    p.scale = glm::abs(t.parent() ? t.lossyScale() : t.localScale());
    switch (p.type) {
        case Collider::Shape::Box:
            p.size = static_cast<const BoxCollider&>(c).size;
            break;
        case Collider::Shape::Sphere:
            p.radius = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Shape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            p.radius = cap.radius;
            p.height = cap.height;
            p.direction = cap.direction;
            break;
        }
    }
    return p;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Collider& c) {
    const Vector3& s = p.scale;
    switch (p.type) {
        case Collider::Shape::Box: {
            Vector3 he(Positive(std::fabs(p.size.x) * s.x, "size.x", c) * 0.5f,
                       Positive(std::fabs(p.size.y) * s.y, "size.y", c) * 0.5f,
                       Positive(std::fabs(p.size.z) * s.z, "size.z", c) * 0.5f);
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // Bullet rounds boxes by their margin; thin boxes keep a margin that fits inside.
            float smallest = std::min({he.x, he.y, he.z});
            // A smallest half extent of 1 keeps 0.04, while one of 0.05 gets 0.025.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case Collider::Shape::Sphere: {
            float r = Positive(std::fabs(p.radius) * std::max({s.x, s.y, s.z}), "radius", c);
            return std::make_unique<btSphereShape>(r);
        }
        case Collider::Shape::Capsule: {
            int dir = std::clamp(p.direction, 0, 2);
            float along = s[dir];
            // A capsule cannot be elliptical, so the larger of the two cross scales sets its
            // radius.
            float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
            float r = Positive(std::fabs(p.radius) * across, "radius", c);
            // Bullet wants the length between the cap centres, not the full height. Radius 0.5,
            // height 2, direction 1 and scale (1, 3, 2) give r = 1, h = 6 and cylinder 4. A height
            // shorter than both caps yields a cylinder of 0, which is a sphere, rather than a
            // negative length.
            float h = std::max(std::fabs(p.height) * along, 2.f * r);
            float cylinder = h - 2.f * r;
            if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

}  // namespace

// The order matters: RefilterAll marks bodies that SyncBodies then rebuilds, and colliders have
// their new shapes before a body's Rebuild collects them. Both passes fill movedBodies_, from
// which the riding triggers are placed.
void WorldImpl::Flush(FlushMode mode, float dt) {
    // Purge erases from the pair table, which Deliver walks by index, so it waits when a callback
    // causes a flush.
    if (!delivering_ && !purgeList_.empty()) Purge();
    if (filterDirty_) RefilterAll();
    movedBodies_.clear();
    SyncColliders(mode);
    SyncBodies(mode, dt);
    for (size_t i = 0; i < movedBodies_.size(); ++i) {
        PrefetchRidingTriggers(movedBodies_, i);
        SyncRidingTriggers(*movedBodies_[i]);
    }
    movedBodies_.clear();
    SyncJoints();
    // Old shapes are freed only now, since a body still points at its former compound until
    // Rebuild hands it the new shape.
    retiredShapes_.clear();
    structureDirty_ = false;
    aabbsStale_ = true;
}

// Bullet takes an object's filter when it is added, so each one must leave and return. Bodies do
// so through their rebuild.
void WorldImpl::RefilterAll() {
    filterDirty_ = false;
    for (ColliderRec* c : colliders_)
        if (c->inWorld) {
            RemoveObject(*c);
            AddObject(*c);
        }
    for (BodyRec* b : bodies_) {
        MarkRebuild(*b);
        QueueBody(*b);
    }
}

// Turns each pair of a switched-off collider into a pending exit for the next Deliver. A pair with
// both sides switched off is queued once.
void WorldImpl::Purge() {
    for (size_t i = 0; i < pairs_.size(); ++i) {
        PairState& p = pairs_.dense[i];
        if (!p.a->needsPurge && !p.b->needsPurge) continue;
        PendingExit e;
        e.a = p.a;
        e.b = p.b;
        // The rigidbodies are noted now, because a collider may be bound to another body by the
        // time the exit is delivered.
        e.bodyA = Ref<Rigidbody>(BodyOf(*p.a));
        e.bodyB = Ref<Rigidbody>(BodyOf(*p.b));
        e.trigger = p.trigger;
        pendingExits_.push_back(e);
        p.erase = true;
    }
    for (int i = static_cast<int>(pairs_.size()) - 1; i >= 0; --i)
        if (pairs_.dense[i].erase) pairs_.EraseAt(i);
    // Cleared after the walk, as the flags are what selects the pairs.
    for (ColliderRec* c : purgeList_) c->needsPurge = false;
    purgeList_.clear();
}

// Colliders that moved, were (re)bound or changed a setting; the rest are as Bullet has them.
void WorldImpl::SyncColliders(FlushMode mode) {
    // Survivors are packed to the front: with A, B, C and B unregistered, A and C remain. kept
    // never passes i, so no unread entry is overwritten. Those kept stay marked as queued.
    size_t kept = 0;
    for (size_t i = 0; i < dirtyColliders_.size(); ++i) {
        ColliderRec* c = dirtyColliders_[i];
        if (!c->registered) {
            c->queued = false;
            continue;
        }
        SyncCollider(*c, mode);
        // Between steps only the structure is brought up to date; the pose waits for the step.
        if (mode == FlushMode::Structure)
            dirtyColliders_[kept++] = c;
        else
            c->queued = false;
    }
    dirtyColliders_.resize(kept);
}

// Takes one of three ways: a new binding, kind or shape places the collider again; a new layer
// only re-adds its object; otherwise the pose is compared, except in Structure mode.
void WorldImpl::SyncCollider(ColliderRec& c, FlushMode mode) {
    Collider& comp = *c.comp;
    Transform& t = *c.transform;

    bool rebind = c.bindDirty || !c.placed || t.parent() != c.parent;
    // The direct parent can be unchanged while an ancestor was moved elsewhere, so the collider
    // may have left its body's hierarchy unnoticed by the test above.
    if (!rebind && c.body && &t != c.body->transform && !t.IsChildOf(*c.body->transform)) rebind = true;
    BodyRec* want = rebind ? FindBody(comp) : c.body;
    bool trigger = comp.isTrigger;
    ShapeParams params = ReadParams(comp, t);
    bool shapeChanged = !c.shape || !(params == c.params);
    int layer = comp.gameObject().layer;

    if (want != c.body || trigger != c.trigger || shapeChanged || !c.placed) {
        // Taken out under its old binding before the shape is replaced, then placed under the new
        // one.
        Unplace(c);
        if (shapeChanged) {
            if (c.shape) {
                // The retired shape lives until the flush ends and must no longer lead to this
                // record.
                c.shape->setUserPointer(nullptr);
                retiredShapes_.push_back(std::move(c.shape));
            }
            c.params = params;
            c.shape = MakeShape(params, comp);
            c.shape->setUserPointer(&c);
        }
        Place(c, want, trigger);
    } else if (layer != c.layer) {
        c.layer = layer;
        if (c.inWorld) {
            RemoveObject(c);
            AddObject(c);
        }
    } else if (mode != FlushMode::Structure) {
        // Without a body, pos and rot are the world pose; with one, they are the offset from the
        // body.
        if (!c.body) {
            Vector3 p = t.TransformPoint(c.params.center);
            Quaternion q = t.rotation();
            if ((p != c.pos || q != c.rot) && AcceptPose(c, p, q)) {
                c.changedStep = step_ + 1;
                c.pos = p;
                c.rot = q;
                c.object->setWorldTransform(ToBt(p, q));
                world_->updateSingleAabb(c.object.get());
            }
        } else if (&t != c.body->transform) {
            // When body and child move together the offset stays equal and nothing is done; only
            // movement relative to the body counts.
            Vector3 oldPos = c.pos;
            Quaternion oldRot = c.rot;
            ComputeLocal(c, *c.body);
            if (oldPos != c.pos || oldRot != c.rot) {
                // Stamped for the coming step, so that StillTouching does not hold a sleeping pair
                // together on an outdated contact.
                c.changedStep = step_ + 1;
                // A body awaiting its rebuild is skipped, as Rebuild computes all the offsets
                // again.
                if (!c.trigger && !c.body->needsRebuild && c.body->compound && c.childIndex >= 0) {
                    c.body->compound->updateChildTransform(c.childIndex, ToBt(c.pos, c.rot), true);
                    if (c.body->inWorld) world_->updateSingleAabb(c.body->body.get());
                } else if (c.trigger) {
                    // A riding trigger follows its body at its new offset.
                    movedBodies_.push_back(c.body);
                }
            }
        }
    }
    c.parent = t.parent();
    c.bindDirty = false;
}

// Bodies that moved, were asked for something or changed a setting.
void WorldImpl::SyncBodies(FlushMode mode, float dt) {
    size_t kept = 0;
    for (size_t i = 0; i < dirtyBodies_.size(); ++i) {
        PrefetchAhead(dirtyBodies_, i);
        BodyRec* b = dirtyBodies_[i];
        if (!b->registered) {
            b->queued = false;
            continue;
        }
        SyncBody(*b, mode, dt);
        if (mode == FlushMode::Structure)
            dirtyBodies_[kept++] = b;
        else
            b->queued = false;
    }
    dirtyBodies_.resize(kept);
}

// Settings come first since they may call for a rebuild, then the transform's pose, then the
// requests, so that a requested move overrides a pose written to the transform.
void WorldImpl::SyncBody(BodyRec& b, FlushMode mode, float dt) {
    // The component is read only when one of its settings was written: a body that only
    // moved leaves it alone.
    bool apply = false;
    if (b.settingsDirty) {
        b.settingsDirty = false;
        const Rigidbody& rb = *b.comp;
        // These two are adopted only by Rebuild; ApplySettings does not compare them.
        if (rb.isKinematic != b.kinematic || rb.gameObject().layer != b.layer) MarkRebuild(b);
        apply = true;
    }
    if (b.needsRebuild) {
        // Rebuild applies all settings and the current pose itself, so the settings branch is
        // skipped and the comparison below normally finds nothing new.
        Rebuild(b);
        movedBodies_.push_back(&b);
    } else if (apply) {
        ApplySettings(b, false);
    }
    if (mode == FlushMode::Structure) return;
    Transform& t = *b.transform;
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    // Teleport leaves lastPos alone when it refuses a broken pose, so the difference remains and
    // is tried again at the next sync.
    if (p != b.lastPos || q != b.lastRot) {
        Teleport(b, p, q);
        movedBodies_.push_back(&b);
    }
    // A kinematic body has nothing to take from its component unless it asked for something.
    if (mode == FlushMode::Step && (b.requested || !b.kinematic)) {
        ApplyPending(b, dt);
        if (b.moved) {
            movedBodies_.push_back(&b);
            // Bullet steps only what is in its world; the write-back takes this one by hand.
            if (!b.inWorld) movedOutside_.push_back(&b);
        }
    }
}

}  // namespace physics_detail
