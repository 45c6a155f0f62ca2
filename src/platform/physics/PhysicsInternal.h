// Inside of the physics folder only: the Bullet world, the records that tie components
// to Bullet objects, and the table of touching collider pairs. Game code never sees it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Prefetch.h"
#include "platform/physics/Physics.h"

namespace physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::dot(q, q) > 1e-12f;
}

class WorldImpl;
struct BodyRec;

// What a btCollisionObject's user index says its user pointer is.
enum ObjectKind : int { kNoObject = 0, kBodyObject = 1, kColliderObject = 2 };

// Friction of every body and of every collider with an object of its own.
constexpr float kFriction = 0.6f;

struct ShapeParams {
    Collider::Shape type = Collider::Shape::Box;
    Vector3 center{0.f};
    Vector3 size{0.f};
    Vector3 scale{1.f};
    float radius = 0.f;
    float height = 0.f;
    int direction = 1;
    bool operator==(const ShapeParams&) const = default;
};

// One collider as the simulation knows it. Lives from the collider's first OnEnable to
// its OnDestroy; while registered it is either a child shape of a body, or its own
// collision object (a static collider, or a trigger riding on a body). It watches its
// transform and its component queues it on a new setting, so a flush only looks at the
// colliders that moved or changed.
struct alignas(64) ColliderRec final : TransformObserver {
    void TransformChanged(Transform& t, unsigned what) override;
    // Whether its transform tells it of moves: not while it sits on its body's own
    // transform, where the body carries it.
    void HearOfMoves(bool moves);

    Collider* comp = nullptr;
    bool queued = false;  // in the world's list of colliders to sync
    bool trigger = false;
    int layer = 0;

    WorldImpl* world = nullptr;
    Transform* transform = nullptr;  // the collider's, cached off the hot paths
    uint32_t id = 0;                 // never reused, so pair keys stay unique
    int listIndex = -1;
    bool registered = false;
    bool objectDark = false;  // went dark with its object, so its own object hears nothing
    bool needsPurge = false;  // its pairs end (exits) at the next flush
    bool dying = false;
    bool bindDirty = true;

    bool placed = false;
    BodyRec* body = nullptr;
    Ref<Rigidbody> exitBody;  // the body it had before being unbound, for its exit callbacks
    Transform* parent = nullptr;
    ShapeParams params;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    int childIndex = -1;
    // The step in which it last moved or changed place outside the simulation; a sleeping
    // pair that Bullet stopped testing only counts as still touching when neither moved.
    uint32_t changedStep = 0;
    // Relative to the body when attached, world pose when static.
    Vector3 pos{0.f};
    Quaternion rot{1.f, 0.f, 0.f, 0.f};
    bool badPoseLogged = false;
};

struct alignas(64) BodyRec final : TransformObserver {
    void TransformChanged(Transform& t, unsigned what) override;

    // What a flush reads of a body it syncs comes first, in one cache line: the settings as
    // last applied to Bullet, and what the joints and riding triggers look at.
    Rigidbody* comp = nullptr;
    bool queued = false;  // in the world's list of bodies to sync
    bool needsRebuild = true;
    bool jointed = false;       // a side of some joint, as the joints were last looked at
    bool settingsDirty = true;  // a setting of the component was written since the last sync
    bool requested = false;     // a velocity, force, move or sleep waits for the next step
    bool registered = false;
    bool kinematic = false;
    bool useGravity = true;
    float drag = -1.f;
    float angularDrag = -1.f;
    int constraints = -1;
    int layer = 0;
    int triggerCount = 0;
    uint32_t generation = 0;  // bumps each time the body re-enters the world

    float mass = -1.f;
    WorldImpl* world = nullptr;
    Transform* transform = nullptr;
    int listIndex = -1;
    bool objectDark = false;
    // In Bullet's world. A kinematic body without a solid collider touches nothing and is
    // moved by nothing, so it stays out (a disabled ragdoll's parts) until it matters.
    bool inWorld = false;
    bool hasSolid = false;
    int kinematicIndex = -1;  // place in the world's list of kinematic bodies in Bullet's world

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    // Attached, solid and trigger; room for a few is made with the record, not in a step.
    std::vector<ColliderRec*> colliders = [] {
        std::vector<ColliderRec*> v;
        v.reserve(4);
        return v;
    }();

    Vector3 lastPos{0.f};
    Quaternion lastRot{1.f, 0.f, 0.f, 0.f};
    Vector3 stepVelocity{0.f};  // velocity entering the last step
    bool wasActive = false;
    bool moved = false;
    bool kinematicMoving = false;  // written back with a velocity, so the next write zeroes it
    bool badPoseLogged = false;
    int depth = 0;
};

// A walk over body records asks ahead for the records and their transforms, and two places
// ahead for the component and Bullet body as well.
inline void PrefetchAhead(const std::vector<BodyRec*>& list, size_t i) {
    PrefetchWalk(list, i, [](const BodyRec& b) -> const Transform* { return b.transform; });
    if (i + 2 < list.size()) {
        Prefetch(list[i + 2]->comp);
        Prefetch(list[i + 2]->body.get());
    }
}

// The riding triggers' pass over moved bodies asks ahead: for the trigger records two
// bodies on, and for their Bullet objects one on.
inline void PrefetchRidingTriggers(const std::vector<BodyRec*>& list, size_t i) {
    if (i + 2 < list.size() && list[i + 2]->triggerCount > 0)
        for (const ColliderRec* c : list[i + 2]->colliders) Prefetch(c);
    if (i + 1 < list.size() && list[i + 1]->triggerCount > 0)
        for (const ColliderRec* c : list[i + 1]->colliders)
            if (c->trigger && c->object) PrefetchBytes(c->object.get(), 2 * 64);
}

struct JointRec {
    WorldImpl* world = nullptr;
    Joint* comp = nullptr;
    Ref<Rigidbody> own;  // the Rigidbody of the joint's object, looked up once it exists
    int listIndex = -1;
    bool registered = false;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    uint32_t genA = 0;
    uint32_t genB = 0;
};

// A pair of colliders touching as of `seen`.
struct PairState {
    static constexpr int kMaxPoints = 4;
    uint64_t key = 0;
    ColliderRec* a = nullptr;  // lower id
    ColliderRec* b = nullptr;
    bool trigger = false;
    bool flipExit = false;  // the pair changed kind: the old kind ends first
    bool active = false;    // a side is awake; sleeping pairs get no Stay
    bool erase = false;
    uint32_t born = 0;
    uint32_t seen = 0;
    int count = 0;
    Vector3 point[kMaxPoints];
    Vector3 normal[kMaxPoints];  // from b towards a
    float separation[kMaxPoints];
    Vector3 impulse{0.f};           // on a
    Vector3 relativeVelocity{0.f};  // b minus a
};

// Dense pairs with an open-addressing index on the key; no allocation once warm.
class PairMap {
public:
    std::vector<PairState> dense;

    PairMap();
    int Find(uint64_t key) const;
    int FindOrInsert(uint64_t key, bool& inserted);
    void EraseAt(int index);
    size_t size() const { return dense.size(); }

private:
    static uint64_t Hash(uint64_t k);
    void Rehash(size_t slotCount);
    size_t SlotOf(uint64_t key) const;
    std::vector<int32_t> slots_;
    size_t mask_ = 0;
};

struct PendingExit {
    ColliderRec* a = nullptr;
    ColliderRec* b = nullptr;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    bool trigger = false;
    bool done = false;
};

class WorldImpl {
public:
    explicit WorldImpl(PhysicsWorld& owner);
    ~WorldImpl();

    static WorldImpl* Get(bool create);

    void ColliderEnabled(Collider& c);
    void ColliderDisabled(Collider& c);
    void ReleaseCollider(Collider& c, bool tellOthers);
    void BodyEnabled(Rigidbody& rb);
    void BodyDisabled(Rigidbody& rb);
    void ReleaseBody(Rigidbody& rb);
    void JointEnabled(Joint& j);
    void JointsChanged() { jointsDirty_ = true; }
    // A body to be made again at the next flush; until then no joint can hold it. Every
    // change that matters to a joint goes through here: a body coming or going marks itself,
    // and it is made, turned kinematic or put in or out of the world only by the rebuild that
    // follows. So the joints are looked at again if the body is a side of one, or if some
    // joint still waits for a body to hold.
    void MarkRebuild(BodyRec& b) {
        b.needsRebuild = true;
        if (b.jointed || jointsWaiting_) jointsDirty_ = true;
    }
    void JointDisabled(Joint& j);
    void ReleaseJoint(Joint& j);

    void Step(float dt);
    void Deliver();
    void SyncTransforms();

    // Marks a record for the next flush (a move, a request, a new binding).
    void QueueCollider(ColliderRec& c);
    void QueueBody(BodyRec& b);
    // The body whose pose the write-back is putting into its transform: that change came
    // from the simulation, so neither the body nor the colliders riding on it need a sync.
    const BodyRec* writingBack() const { return writing_; }

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit* hit,
                 int layerMask, bool hitTriggers);
    int OverlapSphere(const Vector3& center, float radius, int layerMask, bool hitTriggers,
                      std::vector<Collider*>& results);
    int objectCount() const { return world_->getNumCollisionObjects(); }
    int pairCount() const { return static_cast<int>(pairs_.size()); }
    int broadphasePairCount() const { return world_->getPairCache()->getNumOverlappingPairs(); }
    int awakeObjectCount() const {
        int n = 0;
        for (int i = 0; i < world_->getNumCollisionObjects(); ++i)
            n += world_->getCollisionObjectArray()[i]->isActive() ? 1 : 0;
        return n;
    }

    // What the broadphase filter and the queries need to know of a collision object.
    struct Desc {
        int layer = 0;
        BodyRec* owner = nullptr;
        bool trigger = false;
        bool isStatic = true;
        bool isKinematic = false;
    };
    bool Describe(const btCollisionObject* o, Desc& d) const;
    bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) const;
    static ColliderRec* Resolve(const btCollisionObject* o, int childIndex);
    static ColliderRec* RecordOf(const Collider& c) { return c.rec_; }
    bool LayersCollide(int a, int b) const;
    bool QueryAccepts(const ColliderRec& r, int layerMask, bool hitTriggers) const;

private:
    enum class FlushMode { Structure, Transforms, Step };
    void Flush(FlushMode mode, float dt);
    void Purge();
    void SyncColliders(FlushMode mode);
    void SyncCollider(ColliderRec& c, FlushMode mode);
    void SyncBodies(FlushMode mode, float dt);
    void SyncBody(BodyRec& b, FlushMode mode, float dt);
    void SyncRidingTriggers(BodyRec& b);
    void SyncJoints();
    bool NeedsWorld(const BodyRec& b) const;
    void EnterWorld(BodyRec& b);
    void LeaveWorld(BodyRec& b);
    void Place(ColliderRec& c, BodyRec* body, bool trigger);
    void Unplace(ColliderRec& c);
    void Rebuild(BodyRec& b);
    void ApplySettings(BodyRec& b, bool force);
    void ApplyPending(BodyRec& b, float dt);
    void Teleport(BodyRec& b, const Vector3& p, const Quaternion& q);
    void AddObject(ColliderRec& c);
    void RemoveObject(ColliderRec& c);
    BodyRec* FindBody(const Collider& c) const;
    void ComputeLocal(ColliderRec& c, const BodyRec& b) const;
    static bool AcceptPose(ColliderRec& c, const Vector3& p, const Quaternion& q);
    void RemoveJointConstraint(JointRec& j);
    void DropJointsOf(BodyRec& b);
    void RefilterAll();

    void GatherContacts();
    int Touch(ColliderRec* c0, ColliderRec* c1, bool trigger, bool active);
    void WriteBack();
    void DeliverExit(const PendingExit& e);
    enum class Phase { Enter, Stay, Exit };
    void DeliverPair(PairState& p, Phase phase, bool trigger);
    void SendCollision(ColliderRec& self, Rigidbody* selfBody, ColliderRec& other, Rigidbody* otherBody,
                       const PairState* p, bool selfIsA, Phase phase);
    void SendTrigger(ColliderRec& self, Rigidbody* selfBody, ColliderRec& other, Phase phase);
    static bool Receiving(const ColliderRec& r);
    static bool Awake(const ColliderRec& r);
    bool StillTouching(const PairState& p) const;
    Rigidbody* BodyOf(const ColliderRec& r) const;
    void UpdateAabbsForQuery();

    PhysicsWorld& owner_;
    // Declared first so it outlives the world and broadphase that call it.
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    Vector3 gravity_{0.f, -9.81f, 0.f};
    uint32_t ignore_[PhysicsWorld::kLayerCount] = {};

    std::vector<ColliderRec*> colliders_;  // registered
    std::vector<BodyRec*> bodies_;         // registered
    // Kinematic bodies in Bullet's world. Bullet keeps them with its static objects (off
    // its per-body loops of integration, gravity and sleep), so the write-back finds them here.
    std::vector<BodyRec*> kinematicInWorld_;
    std::vector<JointRec*> joints_;  // registered
    std::vector<ColliderRec*> purgeList_;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;
    uint32_t nextId_ = 1;

    PairMap pairs_;
    std::vector<PendingExit> pendingExits_;
    std::vector<PendingExit> exitsInFlight_;  // being delivered
    std::vector<ColliderRec*> zombies_;       // released during delivery, freed after it
    std::vector<ColliderRec*> dirtyColliders_;
    std::vector<BodyRec*> dirtyBodies_;
    std::vector<BodyRec*> movedBodies_;  // teleported or rebuilt in this flush: their triggers follow
    const BodyRec* writing_ = nullptr;
    std::vector<BodyRec*> writeOrder_;
    std::vector<BodyRec*> writeSorted_;
    std::vector<BodyRec*> sleepers_;
    std::vector<BodyRec*>
        movedOutside_;  // moved by MovePosition while out of the world  // fell asleep in the last step
    std::vector<ColliderRec*> solidsScratch_;
    std::vector<ContactPoint> scratch_;
    uint32_t step_ = 0;
    bool delivering_ = false;
    bool structureDirty_ = false;
    // Something a joint depends on may have changed (a body to be made again, a joint or its
    // connected body): the joints are looked at again.
    bool jointsDirty_ = true;
    bool jointsWaiting_ = false;  // a joint lacks a made body on one of its sides
    bool filterDirty_ = false;
    bool aabbsStale_ = false;
    float lastDt_ = 0.02f;
};

}  // namespace physics_detail
