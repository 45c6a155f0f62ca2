// Keeping Bullet in line with the components: registration, binding colliders to their
// bodies, shapes, settings, poses, pending forces, and the step itself.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

namespace {

// Given to free-standing collider objects and to bodies alike, so a surface grips the same whether
// or not a body owns it.
constexpr float kFriction = 0.6f;
constexpr float kLinearSleep = 0.1f;
constexpr float kAngularSleep = 0.1f;
// A floor for finished dimensions, applied after scale, so a collider flattened by a zero scale
// still yields a valid shape.
constexpr float kMinDimension = 1e-4f;

// Zero, negative, infinite and NaN values are reported and replaced by the floor. A positive value
// under the floor, such as 1e-6, is raised to 1e-4 without a warning.
float Positive(float v, const char* what, const Collider& c) {
    if (std::isfinite(v) && v > 0.f) return std::max(v, kMinDimension);
    Debug::LogWarning(std::string(what) + " of the collider on '" + c.gameObject().name +
                      "' must be a positive number; using " + std::to_string(kMinDimension));
    return kMinDimension;
}

// Takes a snapshot of what the shape depends on. SyncColliders compares it with the stored one,
// and a difference means a new shape. The scale is made absolute, so mirroring an object changes
// nothing here, and a center that is not finite counts as zero.
ShapeParams ReadParams(const Collider& c, const Transform& t) {
    ShapeParams p;
    p.type = c.shapeType();
    p.center = Finite(c.center) ? c.center : Vector3(0.f);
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

// Bakes the world scale into the dimensions, so the Bullet shape needs no scaling of its own. The
// center is not part of the shape: it goes into the pose that ComputeLocal or Place works out.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p, const Collider& c) {
    const Vector3& s = p.scale;
    switch (p.type) {
        case Collider::Shape::Box: {
            // Bullet takes half extents: a size of 2 at scale 3 is 6 across and gives 3.
            Vector3 he(Positive(std::fabs(p.size.x) * s.x, "size.x", c) * 0.5f,
                       Positive(std::fabs(p.size.y) * s.y, "size.y", c) * 0.5f,
                       Positive(std::fabs(p.size.z) * s.z, "size.z", c) * 0.5f);
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // Bullet rounds boxes by their margin; thin boxes keep a margin that fits inside.
            float smallest = std::min({he.x, he.y, he.z});
            // With a smallest half extent of 0.05 the margin is 0.025; from 0.08 upwards it stays
            // at 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case Collider::Shape::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1,
            // 2, 3) becomes 1.5.
            float r = Positive(std::fabs(p.radius) * std::max({s.x, s.y, s.z}), "radius", c);
            return std::make_unique<btSphereShape>(r);
        }
        case Collider::Shape::Capsule: {
            // The direction indexes the scale vector (0 is x, 1 is y, 2 is z), so it is clamped
            // before use. The two other axes follow by wrapping round: for 2 they are 0 and 1.
            int dir = std::clamp(p.direction, 0, 2);
            float along = s[dir];
            float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
            float r = Positive(std::fabs(p.radius) * across, "radius", c);
            // The height includes both round caps, while Bullet wants only the cylinder between
            // them. Height 2 with radius 0.5 leaves a cylinder of 1; height 0.5 with the same
            // radius is raised to 1 and leaves 0, which is a sphere.
            float h = std::max(std::fabs(p.height) * along, 2.f * r);
            float cylinder = h - 2.f * r;
            if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

// Per-step damping that matches v *= 1 / (1 + drag * dt) over a step of dt.
float BulletDamping(float drag, float dt) {
    // Bullet multiplies velocity by pow(1 - damping, dt), so the wanted factor is raised to 1 / dt
    // to cancel that. Drag 1 at dt 0.02 wants 0.9804 per step; to the 50th power that is about
    // 0.37, so the damping is about 0.63. The negated tests also turn NaN into no damping.
    if (!(drag > 0.f) || !(dt > 0.f)) return 0.f;
    float perStep = 1.f / (1.f + drag * dt);
    return std::clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
}

// Reads three neighbouring bits as x, y and z; a set bit freezes its axis with factor 0.
// ApplySettings reads movement from bit 1 and rotation from bit 4, so a value of 4 (bit 2) freezes
// movement along y.
btVector3 Factors(int constraints, int firstBit) {
    return btVector3((constraints & (1 << firstBit)) ? 0.f : 1.f,
                     (constraints & (1 << (firstBit + 1))) ? 0.f : 1.f,
                     (constraints & (1 << (firstBit + 2))) ? 0.f : 1.f);
}

}  // namespace

// ---------------------------------------------------------------- placement

BodyRec* WorldImpl::FindBody(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest body wins. A Rigidbody that
    // is dead or not registered is passed over and the search goes on above it. Null means the
    // collider stands on its own in the world.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject().components()) {
            auto* rb = dynamic_cast<Rigidbody*>(comp.get());
            if (rb && rb->alive() && rb->rec_ && rb->rec_->registered) return rb->rec_;
        }
    }
    return nullptr;
}

// Logs once per run of bad poses, since a broken transform would otherwise report at every flush;
// a good pose arms the message again. On false the callers leave the stored pose alone.
bool WorldImpl::AcceptPose(ColliderRec& c, const Vector3& p, const Quaternion& q) {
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

// Works out the collider's pose in the body's frame, to be used as a child of the compound or as
// the offset of a riding trigger.
void WorldImpl::ComputeLocal(ColliderRec& c, const BodyRec& b) const {
    const Transform& ct = *c.transform;
    if (&ct == b.transform) {
        // The Bullet body carries no scale, so the center is scaled here: (0, 1, 0) at scale 2
        // sits 2 above the origin.
        c.pos = c.params.scale * c.params.center;
        c.rot = QuatMath::identity;
        return;
    }
    const Transform& bt = *b.transform;
    // Only the body's rotation and position are undone; scale stays in the result, because Bullet
    // knows the body without it. For an unrotated body at x = 1, a center at world x = 3 gives a
    // local x of 2.
    Quaternion inv = glm::inverse(bt.rotation());
    Vector3 p = inv * (ct.TransformPoint(c.params.center) - bt.position());
    Quaternion q = glm::normalize(inv * ct.rotation());
    if (!AcceptPose(c, p, q)) return;
    c.pos = p;
    c.rot = q;
}

void WorldImpl::AddObject(ColliderRec& c) {
    if (c.inWorld) return;
    btCollisionObject* o = c.object.get();
    // A trigger still has its overlaps detected, but the solver does not push anything apart for
    // it. The flags are written whole, so an object that changes its role keeps nothing from the
    // old one.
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

// Binds a collider to a body, or to the world when body is null. A solid on a body gets no
// collision object: it becomes part of the body's shape in Rebuild. The shape must exist, and an
// earlier placement must be undone by Unplace first, or the body would list the collider twice.
void WorldImpl::Place(ColliderRec& c, BodyRec* body, bool trigger) {
    // Flushes run before Step raises step_, so a change belongs to the coming step: with step_ at
    // 41 it is marked 42.
    c.changedStep = step_ + 1;
    c.trigger = trigger;
    c.body = body;
    c.placed = true;
    c.exitBody.reset();
    c.layer = c.comp->gameObject().layer;
    if (body) {
        body->colliders.push_back(&c);
        // SyncBodies runs after SyncColliders in the same flush, so the body gets its new shape
        // before the step.
        body->needsRebuild = true;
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
    // The object is made once and kept through later placements; only its shape, pose and flags
    // are set again.
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserIndex(kColliderObject);
        c.object->setUserPointer(&c);
        c.object->setFriction(kFriction);
    }
    c.object->setCollisionShape(c.shape.get());
    if (body) {
        // A newly registered body has no btRigidBody until its first Rebuild, which comes later in
        // the flush, so its transform stands in.
        const btTransform& bw =
            body->body ? body->body->getWorldTransform()
                       : ToBt(body->comp->transform().position(), body->comp->transform().rotation());
        c.object->setWorldTransform(bw * ToBt(c.pos, c.rot));
    } else {
        c.object->setWorldTransform(ToBt(c.pos, c.rot));
    }
    AddObject(c);
}

// Undoes Place and may be called on an unplaced collider. The recorded trigger flag is used rather
// than the component's, which may have changed since, so triggerCount goes down exactly when Place
// raised it. Shape and object are kept for the next placement.
void WorldImpl::Unplace(ColliderRec& c) {
    if (!c.placed) return;
    c.changedStep = step_ + 1;
    if (c.body) {
        std::erase(c.body->colliders, &c);
        if (c.trigger) --c.body->triggerCount;
        c.body->needsRebuild = true;
    }
    RemoveObject(c);
    c.body = nullptr;
    c.placed = false;
    c.childIndex = -1;
}

// ---------------------------------------------------------------- flush

void WorldImpl::Flush(FlushMode mode, float dt) {
    // Purge erases from pairs_, so it is put off while delivering_ is set; the list then waits for
    // a later flush.
    if (!delivering_ && !purgeList_.empty()) Purge();
    if (filterDirty_) RefilterAll();
    // Colliders go first because they mark the bodies whose shape must change. SyncBodies may then
    // create, move or rebuild bodies, so triggers and joints come after it.
    SyncColliders(mode);
    SyncBodies(mode, dt);
    SyncRidingTriggers();
    SyncJoints();
    // Until SyncBodies has rebuilt its body, a replaced shape can still be in use by a btRigidBody
    // or a compound. Freeing it any earlier would leave Bullet with a dangling pointer.
    retiredShapes_.clear();
    structureDirty_ = false;
    aabbsStale_ = true;
}

// Bullet settles an object's filtering when it is added, so a changed rule takes hold only by
// taking objects out and putting them back. Bodies do this in Rebuild, later in the same flush.
void WorldImpl::RefilterAll() {
    filterDirty_ = false;
    for (ColliderRec* c : colliders_)
        if (c->inWorld) {
            RemoveObject(*c);
            AddObject(*c);
        }
    for (BodyRec* b : bodies_) b->needsRebuild = true;
}

// Ends the contact pairs of colliders marked needsPurge and queues an exit for each pair. The
// bodies are noted now, with the pair still at hand.
void WorldImpl::Purge() {
    for (size_t i = 0; i < pairs_.size(); ++i) {
        PairState& p = pairs_.dense[i];
        if (!p.a->needsPurge && !p.b->needsPurge) continue;
        PendingExit e;
        e.a = p.a;
        e.b = p.b;
        e.bodyA = Ref<Rigidbody>(BodyOf(*p.a));
        e.bodyB = Ref<Rigidbody>(BodyOf(*p.b));
        e.trigger = p.trigger;
        pendingExits_.push_back(e);
        p.erase = true;
    }
    // Walked from the back, so erasing an entry does not disturb those still to be visited.
    for (int i = static_cast<int>(pairs_.size()) - 1; i >= 0; --i)
        if (pairs_.dense[i].erase) pairs_.EraseAt(i);
    // The flags are read by the pair loop above, so they are cleared only after it.
    for (ColliderRec* c : purgeList_) c->needsPurge = false;
    purgeList_.clear();
}

// Each collider takes one of three ways: placed anew when its body, trigger flag or shape differs,
// added again when only the layer differs, or just moved. The last is skipped in Structure mode.
void WorldImpl::SyncColliders(FlushMode mode) {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderRec& c = *colliders_[i];
        Collider& comp = *c.comp;
        Transform& t = *c.transform;

        bool rebind = c.bindDirty || !c.placed || t.parent() != c.parent;
        // A reparent higher up leaves the collider's own parent the same. If a limb between body
        // and collider is moved to another root, only this test notices that the body is no longer
        // above it.
        if (!rebind && c.body && &t != c.body->transform && !t.IsChildOf(*c.body->transform)) rebind = true;
        BodyRec* want = rebind ? FindBody(comp) : c.body;
        bool trigger = comp.isTrigger;
        ShapeParams params = ReadParams(comp, t);
        bool shapeChanged = !c.shape || !(params == c.params);
        int layer = comp.gameObject().layer;

        // Unplace comes before the shape swap, so the collider's own object is out of the world
        // when its shape is replaced.
        if (want != c.body || trigger != c.trigger || shapeChanged || !c.placed) {
            Unplace(c);
            if (shapeChanged) {
                if (c.shape) {
                    // A retired shape lives on until the end of the flush and must not lead back
                    // to this collider.
                    c.shape->setUserPointer(nullptr);
                    retiredShapes_.push_back(std::move(c.shape));
                }
                c.params = params;
                c.shape = MakeShape(params, comp);
                c.shape->setUserPointer(&c);
            }
            Place(c, want, trigger);
        } else if (layer != c.layer) {
            // A solid on a body has no object to add again; SyncBodies watches the layer of the
            // body's own object.
            c.layer = layer;
            if (c.inWorld) {
                RemoveObject(c);
                AddObject(c);
            }
        } else if (mode != FlushMode::Structure) {
            if (!c.body) {
                Vector3 p = t.TransformPoint(c.params.center);
                Quaternion q = t.rotation();
                // An exact comparison, so a collider that has not moved costs no bounds update.
                if ((p != c.pos || q != c.rot) && AcceptPose(c, p, q)) {
                    c.changedStep = step_ + 1;
                    c.pos = p;
                    c.rot = q;
                    c.object->setWorldTransform(ToBt(p, q));
                    // Setting the transform leaves the stored bounds where they were, and the
                    // broadphase pairs objects by those.
                    world_->updateSingleAabb(c.object.get());
                }
            } else if (&t != c.body->transform) {
                // A collider on the body's own object cannot shift against it except by center or
                // scale, which count as a shape change. One on a child object can, so its offset
                // is worked out at every such flush.
                Vector3 oldPos = c.pos;
                Quaternion oldRot = c.rot;
                ComputeLocal(c, *c.body);
                // Triggers take their new offset from SyncRidingTriggers, and a body due for a
                // rebuild lays out all its children anyway. That leaves solids already in a
                // compound, which are moved in place.
                if ((oldPos != c.pos || oldRot != c.rot) && !c.trigger && !c.body->needsRebuild &&
                    c.body->compound && c.childIndex >= 0) {
                    c.changedStep = step_ + 1;
                    c.body->compound->updateChildTransform(c.childIndex, ToBt(c.pos, c.rot), true);
                    if (c.body->inWorld) world_->updateSingleAabb(c.body->body.get());
                }
            }
        }
        c.parent = t.parent();
        c.bindDirty = false;
    }
}

void WorldImpl::SyncBodies(FlushMode mode, float dt) {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRec& b = *bodies_[i];
        Rigidbody& rb = *b.comp;
        // Both decide how Bullet files and filters the body when it is added, so neither can be
        // changed while it is in the world.
        if (rb.isKinematic != b.kinematic || rb.gameObject().layer != b.layer) b.needsRebuild = true;
        if (b.needsRebuild) {
            Rebuild(b);
        } else {
            ApplySettings(b, false);
        }
        if (mode == FlushMode::Structure) continue;
        Transform& t = *b.transform;
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        // WriteBack and Teleport record the last pose seen on the transform, so a difference here
        // means that something other than the simulation moved it.
        if (p != b.lastPos || q != b.lastRot) Teleport(b, p, q);
        // Forces wait for a real step, as they need its dt; the other modes leave them pending.
        if (mode == FlushMode::Step) ApplyPending(b, dt);
    }
}

// Puts the body at a pose without passing through the space between. A dynamic body keeps its
// velocity and wakes; a kinematic one ends at rest.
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
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // transform. Moving both closes the gap: a jump of 1 unit at dt 0.02 would otherwise count as
    // a speed of 50.
    b.body->setInterpolationWorldTransform(tr);
    b.lastPos = p;
    // Stored as given, not normalized, because SyncBodies compares it with the transform's own
    // value; a rounded copy could look like a new move at every flush.
    b.lastRot = q;
    if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    } else {
        // The world inertia depends on the rotation, and setting the transform does not refresh
        // it.
        b.body->updateInertiaTensor();
        b.body->activate(true);
    }
    // Bounds of a body without solid colliders pair with nothing.
    if (b.inWorld && b.hasSolid) world_->updateSingleAabb(b.body.get());
}

// Takes the body out of the world, gives it its current shape, kind and settings, and adds it
// again. Velocity survives only when the body was dynamic before and still is.
void WorldImpl::Rebuild(BodyRec& b) {
    Rigidbody& rb = *b.comp;
    btVector3 keepLinear(0, 0, 0), keepAngular(0, 0, 0);
    bool wasDynamic = b.body && b.inWorld && !b.kinematic;
    if (wasDynamic) {
        keepLinear = b.body->getLinearVelocity();
        keepAngular = b.body->getAngularVelocity();
    }
    if (b.inWorld) world_->removeRigidBody(b.body.get());
    b.inWorld = false;

    // Shape: the single collider itself when it sits at the body's origin, else a compound.
    std::vector<ColliderRec*>& solids = solidsScratch_;
    solids.clear();
    for (ColliderRec* c : b.colliders)
        if (!c->trigger) solids.push_back(c);
    b.hasSolid = !solids.empty();
    btCollisionShape* shape = nullptr;
    // The body still points at the old compound until setCollisionShape below, so it is retired
    // rather than freed.
    if (b.compound) retiredShapes_.push_back(std::move(b.compound));
    // Bullet puts the center of mass at the shape's origin, so a collider with an offset center
    // needs the compound even when it is alone.
    if (solids.size() == 1 && &solids[0]->comp->transform() == &rb.transform() &&
        solids[0]->params.center == Vector3(0.f)) {
        shape = solids[0]->shape.get();
        solids[0]->childIndex = -1;
    } else if (!solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
        for (size_t k = 0; k < solids.size(); ++k) {
            ComputeLocal(*solids[k], b);
            b.compound->addChildShape(ToBt(solids[k]->pos, solids[k]->rot), solids[k]->shape.get());
            // SyncColliders passes this index to updateChildTransform, so it must match the order
            // in which the children are added.
            solids[k]->childIndex = static_cast<int>(k);
        }
        shape = b.compound.get();
    } else {
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.5f);
        shape = b.placeholder.get();
    }

    if (!b.body) {
        // There is no motion state, as poses are copied by hand. Mass and inertia here are
        // provisional; ApplySettings sets them below.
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

    // Compared before b.kinematic is overwritten, and that is set before ApplySettings, which
    // reads it to choose the kind of body.
    bool switched = b.kinematic != rb.isKinematic;
    b.kinematic = rb.isKinematic;
    b.layer = rb.gameObject().layer;
    ApplySettings(b, true);

    Transform& t = rb.transform();
    Teleport(b, t.position(), t.rotation());
    world_->addRigidBody(b.body.get());
    b.inWorld = true;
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

// Copies the component's settings to Bullet where they differ from the last values applied; force
// applies them all, as a rebuild needs.
void WorldImpl::ApplySettings(BodyRec& b, bool force) {
    Rigidbody& rb = *b.comp;
    btRigidBody& body = *b.body;
    // Bullet takes a mass of 0 to mean static, so a dynamic body never gets one: 0 or -5 becomes
    // 1e-7, and NaN or infinity becomes 1.
    float mass = std::max(std::isfinite(rb.mass) ? rb.mass : 1.f, 1e-7f);
    int constraints = static_cast<int>(rb.constraints);
    if (force || mass != b.mass) {
        b.mass = mass;
        if (b.kinematic) {
            body.setMassProps(0.f, btVector3(0, 0, 0));
            // setMassProps marks a body of zero mass as static, so the flags are corrected after
            // it.
            body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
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
            // The normal setter refuses to leave DISABLE_DEACTIVATION, so a body that was
            // kinematic would stay awake for good without the forced one.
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
        // A sleeping body would otherwise hang in the air after gravity is switched on. Under
        // force the caller decides about waking.
        if (!force) body.activate(true);
    }
    if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        // The conversion depends on the step length, which is why Step spoils b.drag when dt
        // changes.
        body.setDamping(BulletDamping(rb.drag, lastDt_), BulletDamping(rb.angularDrag, lastDt_));
    }
    if (force || constraints != b.constraints) {
        b.constraints = constraints;
        body.setLinearFactor(Factors(constraints, 1));
        body.setAngularFactor(Factors(constraints, 4));
    }
}

// Hands over what game code asked for since the last step. The order matters: a move, then sleep,
// then set velocities, then forces on top. A velocity set together with a sleep request therefore
// wins and wakes the body.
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
            // Tells WriteBack to copy the new pose to the transform, which still holds the old
            // one.
            b.moved = true;
        }
    } else {
        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : FromBt(body.getWorldTransform().getOrigin());
            Quaternion q =
                rb.hasMoveRotation_ ? rb.moveRotation_ : FromBt(body.getWorldTransform().getRotation());
            Teleport(b, p, q);
            // Teleport has just recorded the target, but the transform is still at the old place.
            // Without this, a flush before WriteBack would see a difference and send the body
            // back.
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
            // Setting a velocity bypasses the constraint factors, so frozen axes are cleared by
            // hand.
            body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
            body.activate(true);
        }
        if (rb.angularVelocitySet_) {
            body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
            body.activate(true);
        }
        if (rb.hasPending_) {
            // Impulses and forces are divided by mass, and Bullet applies the factors itself. A
            // force of 10 at dt 0.02 is an impulse of 0.2, which adds 0.1 to the speed at mass 2.
            // The velocity and acceleration parts below ignore mass.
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
    // Cleared for kinematic bodies too, so forces given to one are dropped and do not burst out
    // when it turns dynamic.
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
