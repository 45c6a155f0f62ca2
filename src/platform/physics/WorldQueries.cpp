// Ray and overlap queries against the simulation as of the last step (plus colliders
// added since), filtered by layer mask and trigger choice.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

// Answers ray and sphere queries by letting Bullet find candidates, then screening them against
// the collider records. Raycast and OverlapSphere first turn away unusable arguments, then call
// this method so pending structure changes and stale bounds are dealt with before the search.
// Their callbacks screen twice: needsCollision drops whole objects early, and addSingleResult uses
// Resolve to find the collider that was hit and QueryAccepts to judge it.
void WorldImpl::UpdateAabbsForQuery() {
    if (structureDirty_ || filterDirty_) Flush(FlushMode::Structure, lastDt_);
    if (aabbsStale_) {
        // The step leaves the broadphase with the bounds from before integration.
        world_->updateAabbs();
        aabbsStale_ = false;
    }
}

bool WorldImpl::QueryAccepts(const ColliderRec& r, int layerMask, bool hitTriggers) const {
    if (!r.registered || !r.comp) return false;
    if (r.trigger && !hitTriggers) return false;
    // Reads the object's present layer, not the one stored at placing. Out-of-range layers count
    // as 0, as in LayersCollide, which also keeps the shift valid. Mask 5 accepts layers 0 and 2
    // but not 1.
    int layer = r.comp->gameObject().layer;
    if (layer < 0 || layer >= PhysicsWorld::kLayerCount) layer = 0;
    return (layerMask & (1 << layer)) != 0;
}

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const WorldImpl& w, const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), world(w), layerMask(mask), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        WorldImpl::Desc d;
        // The layer mask is left to addSingleResult: a body is described by one layer, while the
        // colliders in its compound may sit on others.
        return world.Describe(o, d) && (hitTriggers || !d.trigger);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex. A plain shape may
        // come without shape info; Resolve ignores the index then.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = WorldImpl::Resolve(r.m_collisionObject, child);
        // Returning the fraction unchanged keeps a filtered collider from blocking the ray, so one
        // behind it can still be hit.
        if (!rec || !world.QueryAccepts(*rec, layerMask, hitTriggers)) return m_closestHitFraction;
        // Set together with the base class's fraction, point and normal, so they describe the same
        // collider.
        hit = rec;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    const WorldImpl& world;
    int layerMask;
    bool hitTriggers;
    ColliderRec* hit = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const WorldImpl& w, const btCollisionObject* self, int mask, bool triggers,
                    std::vector<Collider*>& out)
        : world(w), query(self), layerMask(mask), hitTriggers(triggers), results(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == query) return false;
        WorldImpl::Desc d;
        return world.Describe(o, d) && (hitTriggers || !d.trigger);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may hand over the probe on either side, so the other side and its index are
        // picked by comparison.
        bool queryIsFirst = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* other = queryIsFirst ? w1 : w0;
        int child = queryIsFirst ? index1 : index0;
        if (other->m_index >= 0) child = other->m_index;
        (void)cp;
        ColliderRec* rec = WorldImpl::Resolve(other->getCollisionObject(), child);
        if (!rec || !world.QueryAccepts(*rec, layerMask, hitTriggers)) return 0;
        // One collider can yield several contact points but is listed once.
        if (std::find(results.begin(), results.end(), rec->comp) == results.end())
            results.push_back(rec->comp);
        return 0;
    }

    const WorldImpl& world;
    const btCollisionObject* query;
    int layerMask;
    bool hitTriggers;
    std::vector<Collider*>& results;
};

}  // namespace

bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                        int layerMask, bool hitTriggers) {
    float len = glm::length(direction);
    // The negated comparisons also reject NaN. An infinite maxDistance passes and is shortened
    // below.
    if (!(len > 1e-12f) || !(maxDistance > 0.f) || !std::isfinite(len)) return false;
    UpdateAabbsForQuery();
    // Bullet needs an end point; "infinite" rays stop far beyond any level.
    float reach = std::min(maxDistance, 1e5f);
    Vector3 dir = direction / len;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + dir * reach);
    RayCallback cb(*this, from, to, layerMask, hitTriggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = VecMath::Normalized(FromBt(cb.m_hitNormalWorld));
        // The fraction runs along the shortened ray, so it is scaled by reach: 0.2 of a reach of
        // 50 is 10.
        hit->distance = cb.m_closestHitFraction * reach;
        hit->collider = cb.hit->comp;
        hit->rigidbody = cb.hit->body ? cb.hit->body->comp : nullptr;
        // For a collider on a body this is the body's transform, even when the collider sits on a
        // child object.
        hit->transform = hit->rigidbody ? &hit->rigidbody->transform() : &hit->collider->transform();
    }
    return true;
}

int WorldImpl::OverlapSphere(const Vector3& center, float radius, int layerMask, bool hitTriggers,
                             std::vector<Collider*>& results) {
    // Cleared before the radius check, so a rejected call leaves an empty list rather than old
    // results.
    results.clear();
    if (!(radius >= 0.f) || !std::isfinite(radius)) return 0;
    UpdateAabbsForQuery();
    // A zero radius is allowed and acts as a tiny sphere, close to a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(*this, &probe, layerMask, hitTriggers, results);
    world_->contactTest(&probe, cb);
    return static_cast<int>(results.size());
}

}  // namespace physics_detail
