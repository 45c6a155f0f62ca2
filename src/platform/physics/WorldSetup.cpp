// The Bullet world itself: made and torn down with the physics system, its gravity, the
// layer collision matrix, and the broadphase filter that applies it.
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

namespace {

// Unity-style friction: the two materials average rather than multiply.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const WorldImpl& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world_.ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const WorldImpl& world_;
};

}  // namespace

// ---------------------------------------------------------------- setup

WorldImpl::WorldImpl(PhysicsWorld& owner) : owner_(owner) {
    gCalculateCombinedFrictionCallback = &AverageFriction;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // Pairs are found once a step, the moved part of the tree against the rest in one walk,
    // not by a walk of both trees for each object the moment its bounds move: a crowd of
    // walking opponents moves most of its bodies every step.
    broadphase_->m_deferedcollide = true;
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(gravity_));
    // Static colliders only get new bounds when they move, which the sync notices.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<LayerFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Shapes of destroyed colliders wait here for the end of the step: a frame that takes a
    // crowd of coins away does not grow the list.
    retiredShapes_.reserve(256);
    scratch_.resize(PairState::kMaxPoints);
    colliders_.reserve(256);
    bodies_.reserve(256);
    kinematicInWorld_.reserve(256);
    writeOrder_.reserve(256);
    pendingExits_.reserve(64);
}

WorldImpl::~WorldImpl() {
    // Objects normally release everything before the systems go; whatever is left is
    // cut loose here so no component points into a dead world.
    for (JointRec* j : joints_) RemoveJointConstraint(*j);
    for (ColliderRec* c : colliders_) {
        c->transform->RemoveObserver(c);
        if (c->inWorld) world_->removeCollisionObject(c->object.get());
        c->inWorld = false;
        if (c->comp) c->comp->rec_ = nullptr;
        delete c;
    }
    for (BodyRec* b : bodies_) {
        b->transform->RemoveObserver(b);
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        if (b->comp) b->comp->rec_ = nullptr;
        delete b;
    }
    for (JointRec* j : joints_) {
        if (j->comp) j->comp->rec_ = nullptr;
        delete j;
    }
}

WorldImpl* WorldImpl::Get(bool create) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (create) return &e->GetSystem<PhysicsWorld>().impl();
    PhysicsWorld* w = e->FindSystem<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}

void WorldImpl::SetGravity(const Vector3& g) {
    gravity_ = g;
    world_->setGravity(ToBt(g));
    for (BodyRec* b : bodies_) {
        if (!b->inWorld || b->kinematic || !b->useGravity) continue;
        b->body->setGravity(ToBt(g));
        b->body->activate(true);
    }
}

bool WorldImpl::LayersCollide(int a, int b) const {
    if (a < 0 || a >= PhysicsWorld::kLayerCount) a = 0;
    if (b < 0 || b >= PhysicsWorld::kLayerCount) b = 0;
    return (ignore_[a] & (1u << b)) == 0;
}

void WorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= PhysicsWorld::kLayerCount || b < 0 || b >= PhysicsWorld::kLayerCount) {
        Debug::LogError("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                        std::to_string(b));
        return;
    }
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    filterDirty_ = true;
    structureDirty_ = true;
}

bool WorldImpl::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= PhysicsWorld::kLayerCount || b < 0 || b >= PhysicsWorld::kLayerCount) return false;
    return (ignore_[a] & (1u << b)) != 0;
}

// ---------------------------------------------------------------- filtering

bool WorldImpl::Describe(const btCollisionObject* o, Desc& d) const {
    switch (o->getUserIndex()) {
        case kBodyObject: {
            auto* b = static_cast<BodyRec*>(o->getUserPointer());
            if (!b || !b->hasSolid) return false;
            d.layer = b->layer;
            d.owner = b;
            d.trigger = false;
            d.isStatic = false;
            d.isKinematic = b->kinematic;
            return true;
        }
        case kColliderObject: {
            auto* c = static_cast<ColliderRec*>(o->getUserPointer());
            if (!c) return false;
            d.layer = c->layer;
            d.owner = c->body;
            d.trigger = c->trigger;
            d.isStatic = c->body == nullptr;
            d.isKinematic = c->body && c->body->kinematic;
            return true;
        }
        default:
            return false;
    }
}

bool WorldImpl::ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
    // Neither side simulated and neither a trigger: nothing to report, and Bullet's own flags
    // on the objects say so without a look at the records (the pairing runs for every
    // overlap in every step). The flags follow the records: a kinematic body is marked
    // static and kinematic, a static collider static, and a collider on a body is always a
    // trigger, marked as giving no contact response.
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() && o0->hasContactResponse() &&
        o1->hasContactResponse())
        return false;
    Desc d0, d1;
    if (!Describe(o0, d0) || !Describe(o1, d1)) return false;
    if (d0.owner && d0.owner == d1.owner) return false;
    bool dynamic0 = !d0.isStatic && !d0.isKinematic;
    bool dynamic1 = !d1.isStatic && !d1.isKinematic;
    if (!dynamic0 && !dynamic1) {
        // Without a dynamic body only a trigger on a kinematic body has anything to report.
        if (!d0.trigger && !d1.trigger) return false;
        if (d0.isStatic && d1.isStatic) return false;
    }
    return LayersCollide(d0.layer, d1.layer);
}

ColliderRec* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape) return nullptr;
    if (shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        return static_cast<ColliderRec*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    return static_cast<ColliderRec*>(shape->getUserPointer());
}

}  // namespace physics_detail
