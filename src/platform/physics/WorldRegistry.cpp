// The records behind colliders, rigidbodies and joints: made on first enable, listed while
// enabled, freed on destroy, with the exits a destroyed collider owes its pairs.
#include <vector>

#include "platform/core/SmallBlocks.h"
#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

namespace {

// Colliders under a rigidbody that just arrived may now belong to it.
void MarkForRebind(const Transform& t) {
    for (auto& comp : t.gameObject().components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()))
            if (ColliderRec* rec = WorldImpl::RecordOf(*c)) {
                rec->bindDirty = true;
                if (rec->registered) rec->world->QueueCollider(*rec);
            }
    for (const Transform* child : t.children()) MarkForRebind(*child);
}

template <typename T>
void SwapRemove(std::vector<T*>& list, T* item) {
    int i = item->listIndex;
    if (i < 0 || i >= static_cast<int>(list.size()) || list[i] != item) return;
    list[i] = list.back();
    list[i]->listIndex = i;
    list.pop_back();
    item->listIndex = -1;
}

}  // namespace

void ColliderRec::TransformChanged(Transform&, unsigned what) {
    if (!registered || queued) return;
    // Put there by its own body's write-back: it rides along as it was.
    if (body && world->writingBack() == body) return;
    // On its body's own transform, only a new scale or parent changes anything (and only
    // those are told to it there, see HearOfMoves).
    if (body && transform == body->transform &&
        !(what & (TransformObserver::kScaled | TransformObserver::kReparented)))
        return;
    world->QueueCollider(*this);
}

void ColliderRec::HearOfMoves(bool moves) {
    transform->SetObserverInterest(this, moves ? TransformObserver::kEverything
                                               : TransformObserver::kScaled | TransformObserver::kReparented);
}

void BodyRec::TransformChanged(Transform&, unsigned) {
    if (!registered || queued || world->writingBack() == this) return;
    // Out of the world with nothing riding on it (a switched-off ragdoll's part), its pose
    // matters only when it comes back, and coming back puts it where its transform is.
    if (!inWorld && triggerCount == 0 && !needsRebuild) return;
    world->QueueBody(*this);
}

void WorldImpl::QueueCollider(ColliderRec& c) {
    if (c.queued) return;
    c.queued = true;
    dirtyColliders_.push_back(&c);
}

void WorldImpl::QueueBody(BodyRec& b) {
    if (b.queued) return;
    b.queued = true;
    dirtyBodies_.push_back(&b);
}

void WorldImpl::ColliderEnabled(Collider& comp) {
    ColliderRec* c = comp.rec_;
    if (!c) {
        c = new ColliderRec();
        c->world = this;
        c->comp = &comp;
        c->transform = &comp.transform();
        c->id = nextId_++;
        comp.rec_ = c;
        c->transform->AddObserver(c);
    }
    if (c->registered) return;
    c->registered = true;
    c->objectDark = false;
    c->bindDirty = true;
    c->listIndex = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    QueueCollider(*c);
    structureDirty_ = true;
}

void WorldImpl::ColliderDisabled(Collider& comp) {
    ColliderRec* c = comp.rec_;
    if (!c || !c->registered) return;
    c->registered = false;
    // Still enabled means the object itself went dark (deactivated or being destroyed).
    c->objectDark = comp.enabled();
    if (c->body) c->exitBody = Ref<Rigidbody>(c->body->comp);
    Unplace(*c);
    SwapRemove(colliders_, c);
    if (!c->needsPurge) {
        c->needsPurge = true;
        purgeList_.push_back(c);
    }
    structureDirty_ = true;
}

void WorldImpl::ReleaseCollider(Collider& comp, bool tellOthers) {
    ColliderRec* c = comp.rec_;
    if (!c) return;
    ColliderDisabled(comp);
    c->dying = true;
    std::erase(purgeList_, c);
    c->transform->RemoveObserver(c);
    if (c->queued) {
        std::erase(dirtyColliders_, c);
        c->queued = false;
    }

    // The other sides hear of the end now, while the collider still exists. A callback may
    // destroy another collider in turn, so the list is a scratch one of this call's own.
    small_blocks::Scratch<PendingExit> scratch;
    std::vector<PendingExit>& exits = *scratch;
    for (auto& e : pendingExits_)
        if (e.a == c || e.b == c) exits.push_back(e);
    std::erase_if(pendingExits_, [c](const PendingExit& e) { return e.a == c || e.b == c; });
    for (auto& e : exitsInFlight_)
        if (!e.done && (e.a == c || e.b == c)) {
            exits.push_back(e);
            e.done = true;
        }
    for (int i = static_cast<int>(pairs_.size()) - 1; i >= 0; --i) {
        PairState& p = pairs_.dense[i];
        if ((p.a != c && p.b != c) || p.erase) continue;
        PendingExit e;
        e.a = p.a;
        e.b = p.b;
        e.bodyA = Ref<Rigidbody>(BodyOf(*p.a));
        e.bodyB = Ref<Rigidbody>(BodyOf(*p.b));
        e.trigger = p.trigger;
        exits.push_back(e);
        // Destroyed from inside a callback: the delivery loop owns the table and erases it.
        if (delivering_)
            p.erase = true;
        else
            pairs_.EraseAt(i);
    }
    if (tellOthers)
        for (const PendingExit& e : exits) DeliverExit(e);

    if (c->shape) {
        c->shape->setUserPointer(nullptr);
        retiredShapes_.push_back(std::move(c->shape));
    }
    if (c->object) c->object->setUserPointer(nullptr);
    comp.rec_ = nullptr;
    if (delivering_)
        zombies_.push_back(c);  // pairs in the loop still point at it until they are erased
    else
        delete c;
}

void WorldImpl::BodyEnabled(Rigidbody& comp) {
    BodyRec* b = comp.rec_;
    if (!b) {
        b = new BodyRec();
        b->world = this;
        b->comp = &comp;
        b->transform = &comp.transform();
        comp.rec_ = b;
        b->transform->AddObserver(b);
    }
    if (b->registered) return;
    b->registered = true;
    b->objectDark = false;
    MarkRebuild(*b);
    b->listIndex = static_cast<int>(bodies_.size());
    bodies_.push_back(b);
    QueueBody(*b);
    // A body starts from rest; requests made while it was away are dropped.
    comp.velocity_ = comp.angularVelocity_ = Vector3(0.f);
    comp.velocitySet_ = comp.angularVelocitySet_ = false;
    comp.hasPending_ = comp.hasMovePosition_ = comp.hasMoveRotation_ = false;
    comp.sleepRequest_ = 0;
    MarkForRebind(comp.transform());
    structureDirty_ = true;
}

void WorldImpl::BodyDisabled(Rigidbody& comp) {
    BodyRec* b = comp.rec_;
    if (!b || !b->registered) return;
    b->registered = false;
    b->objectDark = comp.enabled();
    DropJointsOf(*b);
    LeaveWorld(*b);
    // Its colliders become static, or join a body further up, at the next flush.
    std::vector<ColliderRec*> attached;
    attached.swap(b->colliders);
    for (ColliderRec* c : attached) {
        c->exitBody = Ref<Rigidbody>(&comp);
        if (c->inWorld) RemoveObject(*c);
        c->body = nullptr;
        c->HearOfMoves(true);
        c->placed = false;
        c->childIndex = -1;
        c->bindDirty = true;
        if (c->registered) QueueCollider(*c);
    }
    b->triggerCount = 0;
    MarkRebuild(*b);
    SwapRemove(bodies_, b);
    comp.velocity_ = comp.angularVelocity_ = Vector3(0.f);
    structureDirty_ = true;
}

void WorldImpl::ReleaseBody(Rigidbody& comp) {
    BodyRec* b = comp.rec_;
    if (!b) return;
    BodyDisabled(comp);
    b->transform->RemoveObserver(b);
    if (b->queued) {
        std::erase(dirtyBodies_, b);
        b->queued = false;
    }
    std::erase(sleepers_, b);
    std::erase(movedBodies_, b);
    std::erase(movedOutside_, b);
    if (b->body) b->body->setUserPointer(nullptr);
    if (b->compound) retiredShapes_.push_back(std::move(b->compound));
    if (b->placeholder) retiredShapes_.push_back(std::move(b->placeholder));
    comp.rec_ = nullptr;
    delete b;
}

void WorldImpl::JointEnabled(Joint& comp) {
    JointRec* j = comp.rec_;
    if (!j) {
        j = new JointRec();
        j->world = this;
        j->comp = &comp;
        comp.rec_ = j;
    }
    if (j->registered) return;
    j->registered = true;
    j->listIndex = static_cast<int>(joints_.size());
    joints_.push_back(j);
    jointsDirty_ = true;
    structureDirty_ = true;
}

void WorldImpl::JointDisabled(Joint& comp) {
    JointRec* j = comp.rec_;
    if (!j || !j->registered) return;
    j->registered = false;
    RemoveJointConstraint(*j);
    SwapRemove(joints_, j);
    jointsDirty_ = true;
}

void WorldImpl::ReleaseJoint(Joint& comp) {
    JointRec* j = comp.rec_;
    if (!j) return;
    JointDisabled(comp);
    comp.rec_ = nullptr;
    delete j;
}

}  // namespace physics_detail
