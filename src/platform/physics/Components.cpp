// The component side of physics: colliders, rigidbodies and joints register with the
// world, and the static Physics API forwards to the current engine's world.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

using physics_detail::WorldImpl;

// ---------------------------------------------------------------- Collision

ContactPoint Collision::GetContact(int index) const {
    // A negative index must be caught before the cast to size_t, which would turn it into a huge
    // one. The point is returned by value, so it stays readable after the world reuses its contact
    // buffer.
    if (index < 0 || index >= contactCount()) return {};
    return contacts[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- Collider

Collider::~Collider() {
    // Only reached with a record when OnDestroy never ran; nobody is told then, since the
    // derived parts of this collider are already gone.
    if (rec_) rec_->world->ReleaseCollider(*this, false);
}

// When there is no world to register with, nothing happens. A collider that never got a record has
// a null rec_, which the other callbacks test before using it.
void Collider::OnEnable() {
    if (WorldImpl* w = WorldImpl::Get(true)) w->ColliderEnabled(*this);
}

void Collider::OnDisable() {
    // Goes through the record's own world rather than looking one up, so the call reaches the
    // world that holds this collider.
    if (rec_) rec_->world->ColliderDisabled(*this);
}

void Collider::OnDestroy() {
    // True lets the other side hear of the exit while this collider is still whole; the destructor
    // passes false.
    if (rec_) rec_->world->ReleaseCollider(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object, so the nearest body wins. Disabled or
    // destroyed bodies are passed over: with a disabled one on the child and an enabled one on the
    // parent, the parent's is returned. Nothing is cached, so each call walks the hierarchy again.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->alive() && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    if (!isActiveAndEnabled()) return {};
    const Transform& t = transform();
    Vector3 s = glm::abs(t.lossyScale());
    glm::mat3 r = glm::mat3_cast(t.rotation());
    // Multiplying half sizes by the absolute rotation gives the half sizes of the world-aligned
    // box around the turned shape. A box of 2 x 1 x 2 turned 45 degrees about Y has half sizes 1,
    // 0.5, 1 and gets extents of about 1.41, 0.5, 1.41.
    glm::mat3 absR(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
    Bounds b;
    b.center = t.TransformPoint(center);
    switch (shapeType()) {
        case Shape::Box:
            b.extents = absR * (glm::abs(static_cast<const BoxCollider*>(this)->size.value()) * s * 0.5f);
            break;
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale
        // 1, 2, 3 counts as 1.5. Rotation doesn't matter here.
        case Shape::Sphere: {
            float radius =
                std::fabs(static_cast<const SphereCollider*>(this)->radius) * std::max({s.x, s.y, s.z});
            b.extents = Vector3(radius);
            break;
        }
        case Shape::Capsule: {
            auto* cap = static_cast<const CapsuleCollider*>(this);
            // An out-of-range direction is clamped, as it indexes the scale and the rotation
            // below. The two other axes are found modulo 3: for 1 (Y) they are 2 and 0.
            int dir = std::clamp(cap->direction.value(), 0, 2);
            float radius = std::fabs(cap->radius) * std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
            // Half the length is at least the radius, so a capsule that is too short becomes a
            // sphere. Upright with radius 0.5 and height 2, half is 1, the axis adds 0.5 in y, and
            // the extents are 0.5, 1, 0.5.
            float half = std::max(std::fabs(cap->height) * s[dir] * 0.5f, radius);
            Vector3 axis = glm::abs(r[dir]) * (half - radius);
            b.extents = axis + Vector3(radius);
            break;
        }
    }
    return b;
}

// ---------------------------------------------------------------- Rigidbody

Rigidbody::~Rigidbody() {
    // Covers a body destroyed without OnDestroy having released its record.
    if (rec_) rec_->world->ReleaseBody(*this);
}

void Rigidbody::OnEnable() {
    if (WorldImpl* w = WorldImpl::Get(true)) w->BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (rec_) rec_->world->BodyDisabled(*this);
}

void Rigidbody::OnDestroy() {
    if (rec_) rec_->world->ReleaseBody(*this);
}

namespace {
// True means the caller must return without storing anything. One NaN added to a pending sum would
// spoil what other calls had already put there, so values are checked before they are touched.
bool Refuse(const Component& c, const char* what, bool finite) {
    if (finite) return false;
    Debug::LogError(std::string(what) + " on '" + c.gameObject().name +
                    "': the value is not finite; ignored");
    return true;
}
}  // namespace

// Shared last step of the setters below: they store their value and flag first, then call this.
// The record is marked even while unregistered, but only a registered body is queued. Without a
// record the values simply wait in the component's fields.
void Rigidbody::Requested() {
    if (rec_) rec_->requested = true;
    if (rec_ && rec_->registered) rec_->world->QueueBody(*rec_);
}

void Rigidbody::MirroredSettingChanged() {
    // Tells a changed setting apart from a mere request such as a force or a new velocity, which
    // marks only requested.
    if (rec_) rec_->settingsDirty = true;
    Requested();
}

void Collider::MirroredSettingChanged() {
    if (rec_ && rec_->registered) rec_->world->QueueCollider(*rec_);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (Refuse(*this, "SetVelocity", physics_detail::Finite(v))) return;
    // The flag is needed because zero is a valid velocity and can't stand for "not set". Unlike
    // AddForce, a second call replaces the first.
    velocity_ = v;
    velocitySet_ = true;
    Requested();
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (Refuse(*this, "SetAngularVelocity", physics_detail::Finite(w))) return;
    angularVelocity_ = w;
    angularVelocitySet_ = true;
    Requested();
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (Refuse(*this, "AddForce", physics_detail::Finite(force))) return;
    // Each mode has its own sum, since forces, accelerations, impulses and velocities have
    // different units and can't be added together. Calls accumulate: forces of 3 and 4 along one
    // axis leave 7 pending.
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocity_ += force;
            break;
    }
    // One flag covers the four linear sums here and the four angular ones in AddTorque.
    hasPending_ = true;
    Requested();
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (Refuse(*this, "AddTorque", physics_detail::Finite(torque))) return;
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingAngularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            pendingTorqueImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            pendingAngularVelocity_ += torque;
            break;
    }
    hasPending_ = true;
    Requested();
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (Refuse(*this, "MovePosition", physics_detail::Finite(p))) return;
    // Only the target is stored. The transform isn't touched here, so position() doesn't change
    // through this call itself, and a later call replaces the target.
    movePosition_ = p;
    hasMovePosition_ = true;
    Requested();
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (Refuse(*this, "MoveRotation", physics_detail::Finite(q))) return;
    // Position and rotation have separate flags, so a body can be turned without being given a
    // position, and the reverse.
    moveRotation_ = q;
    hasMoveRotation_ = true;
    Requested();
}

void Rigidbody::Sleep() {
    // Sleep and WakeUp share one field, so the later call wins.
    sleepRequest_ = 1;
    velocity_ = angularVelocity_ = Vector3(0.f);
    // Clearing the flags drops a velocity that was set earlier but not yet taken over; otherwise
    // it could still be applied to the sleeping body.
    velocitySet_ = angularVelocitySet_ = false;
    Requested();
}

void Rigidbody::WakeUp() {
    // Velocities zeroed by an earlier Sleep are not brought back.
    sleepRequest_ = -1;
    Requested();
}

bool Rigidbody::IsSleeping() const {
    // The order of the tests guards the body pointer, which is read only for a body that is in the
    // world. Kinematic bodies always count as awake.
    if (!rec_ || !rec_->inWorld || rec_->kinematic) return false;
    // Asks Bullet for the actual state, not sleepRequest_. A body that merely wants to deactivate
    // still counts as awake.
    return rec_->body->getActivationState() == ISLAND_SLEEPING;
}

// ---------------------------------------------------------------- Joint

Joint::~Joint() {
    if (rec_) rec_->world->ReleaseJoint(*this);
}

void Joint::MirroredSettingChanged() {
    // The world isn't told which joint changed, only that one did.
    if (rec_) rec_->world->JointsChanged();
}

void Joint::OnEnable() {
    if (WorldImpl* w = WorldImpl::Get(true)) w->JointEnabled(*this);
}

void Joint::OnDisable() {
    if (rec_) rec_->world->JointDisabled(*this);
}

void Joint::OnDestroy() {
    if (rec_) rec_->world->ReleaseJoint(*this);
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>(*this)) {}
// Defined here because deleting impl_ needs the complete WorldImpl, which the header
// PhysicsInternal.h brings in.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}
void PhysicsWorld::AfterFixedStep() {
    impl_->Deliver();
}
Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}
void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->SetGravity(g);
}
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    impl_->IgnoreLayerCollision(a, b, ignore);
}
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return impl_->GetIgnoreLayerCollision(a, b);
}
void PhysicsWorld::SyncTransforms() {
    impl_->SyncTransforms();
}
int PhysicsWorld::objectCount() const {
    return impl_->objectCount();
}
int PhysicsWorld::contactPairCount() const {
    return impl_->pairCount();
}
int PhysicsWorld::broadphasePairCount() const {
    return impl_->broadphasePairCount();
}
int PhysicsWorld::awakeObjectCount() const {
    return impl_->awakeObjectCount();
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           RaycastHit* hit, int layerMask, QueryTriggerInteraction triggers) {
    // UseGlobal reads queriesHitTriggers at the time of the call; otherwise only Collide lets the
    // query report triggers.
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                           ? queriesHitTriggers
                           : triggers == QueryTriggerInteraction::Collide;
    return impl_->Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                QueryTriggerInteraction triggers, std::vector<Collider*>& results) {
    bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                           ? queriesHitTriggers
                           : triggers == QueryTriggerInteraction::Collide;
    return impl_->OverlapSphere(center, radius, layerMask, hitTriggers, results);
}

// ---------------------------------------------------------------- Physics

namespace {
// Looks up the world for the static functions below. Without an engine it logs the name of the
// function and returns null, and each caller falls back to a harmless answer: false, 0 or nothing
// done.
PhysicsWorld* CurrentWorld(const char* what) {
    Engine* e = Engine::Current();
    if (!e) {
        Debug::LogError(std::string("Physics::") + what + ": there is no engine running");
        return nullptr;
    }
    return &e->GetSystem<PhysicsWorld>();
}
}  // namespace

Vector3 Physics::gravity() {
    PhysicsWorld* w = CurrentWorld("gravity");
    // Without an engine, callers still get ordinary earth gravity to calculate with instead of
    // zero.
    return w ? w->gravity() : Vector3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = CurrentWorld("SetGravity")) w->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = CurrentWorld("IgnoreLayerCollision")) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = CurrentWorld("GetIgnoreLayerCollision");
    return w && w->GetIgnoreLayerCollision(a, b);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = CurrentWorld("Raycast");
    return w && w->Raycast(origin, direction, maxDistance, &hit, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // Differs from the overload above only in the order of hit and maxDistance, and forwards to
    // it.
    return Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = CurrentWorld("Raycast");
    // The null hit asks only whether something was struck.
    return w && w->Raycast(origin, direction, maxDistance, nullptr, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask, triggers);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                   int layerMask, QueryTriggerInteraction triggers) {
    // Cleared before the lookup, so old results don't survive when there is no engine. The vector
    // keeps its capacity, which is what spares a caller that reuses it from allocating again.
    results.clear();
    PhysicsWorld* w = CurrentWorld("OverlapSphere");
    return w ? w->OverlapSphere(center, radius, layerMask, triggers, results) : 0;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = CurrentWorld("SyncTransforms")) w->SyncTransforms();
}
