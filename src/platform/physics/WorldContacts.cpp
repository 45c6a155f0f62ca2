// Contacts: read from Bullet's manifolds after the step into the pair table, then
// delivered as Enter/Stay/Exit callbacks once the step is over.
#include <algorithm>

#include "platform/physics/PhysicsInternal.h"

namespace physics_detail {

// ---------------------------------------------------------------- pair table

PairMap::PairMap() {
    // The slot count must be a power of two, because mask_ is the count minus one and is ANDed
    // with the hash. 128 entries is also the most that 256 slots hold under the limit in
    // FindOrInsert, so the two sizes fill up together.
    Rehash(256);
    dense.reserve(128);
}

// A key holds two collider ids, one in each half, and the slot comes from the low bits alone. The
// shifts and multiplications let the upper id reach those bits too; without them, pairs sharing
// the lower id would all start probing at the same slot.
uint64_t PairMap::Hash(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

// Gives either the slot that holds the key or the empty slot where it would go, so lookup and
// insertion share one probe. The loop ends because FindOrInsert keeps at least half of the slots
// empty.
size_t PairMap::SlotOf(uint64_t key) const {
    size_t s = Hash(key) & mask_;
    while (slots_[s] >= 0 && dense[slots_[s]].key != key) s = (s + 1) & mask_;
    return s;
}

// An empty slot holds -1, so an absent key comes back as -1 without a separate test.
int PairMap::Find(uint64_t key) const {
    size_t s = SlotOf(key);
    return slots_[s];
}

// The result is an index into dense, not a pointer: a later insertion may reallocate dense but
// leaves the index valid. EraseAt may give the last entry a new index.
int PairMap::FindOrInsert(uint64_t key, bool& inserted) {
    size_t s = SlotOf(key);
    if (slots_[s] >= 0) {
        inserted = false;
        return slots_[s];
    }
    inserted = true;
    int index = static_cast<int>(dense.size());
    dense.emplace_back();
    dense.back().key = key;
    slots_[s] = index;
    // Growing after the slot is written is fine, since Rehash rebuilds the slots from dense and
    // never reorders it. The 129th entry makes 258 > 256, and the slots double to 512.
    if (dense.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
    return index;
}

// Keys in dense are unique, so reinsertion only looks for an empty slot and compares no keys.
void PairMap::Rehash(size_t slotCount) {
    slots_.assign(slotCount, -1);
    mask_ = slotCount - 1;
    for (size_t i = 0; i < dense.size(); ++i) {
        size_t s = Hash(dense[i].key) & mask_;
        while (slots_[s] >= 0) s = (s + 1) & mask_;
        slots_[s] = static_cast<int32_t>(i);
    }
}

// Works in two stages: first the slot is freed, then the last entry of dense moves into the gap so
// that dense stays packed. The slots go first because probing reads keys through dense, which must
// still be unchanged.
void PairMap::EraseAt(int index) {
    // Linear probing with backward-shift deletion keeps lookups free of tombstones.
    size_t hole = SlotOf(dense[index].key);
    size_t next = (hole + 1) & mask_;
    while (slots_[next] >= 0) {
        size_t home = Hash(dense[slots_[next]].key) & mask_;
        // True when the entry's home lies after the hole and up to its present slot, counted
        // around the end of the table; such an entry is still reachable and stays. With hole 254
        // and next 1, a home of 255 stays, while a home of 254 must move back into the hole, or
        // its probe would stop there.
        bool between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!between) {
            slots_[hole] = slots_[next];
            hole = next;
        }
        next = (next + 1) & mask_;
    }
    slots_[hole] = -1;
    int last = static_cast<int>(dense.size()) - 1;
    if (index != last) {
        // The last entry is looked up by key before it is copied, and its slot is pointed at the
        // new index.
        size_t moved = SlotOf(dense[last].key);
        slots_[moved] = index;
        dense[index] = dense[last];
    }
    dense.pop_back();
}

// ---------------------------------------------------------------- gathering

namespace {
// Contacts are read after the solver has already changed a dynamic body's velocity, so this uses
// the value ApplyPending recorded beforehand. A collider without a body counts as at rest.
Vector3 StepVelocity(const ColliderRec& c) {
    if (!c.body || !c.body->body) return Vector3(0.f);
    if (c.body->kinematic) return FromBt(c.body->body->getLinearVelocity());
    return c.body->stepVelocity;
}
}  // namespace

// Finds or creates the pair's entry and opens it for the current step. The collider with the lower
// id becomes a, so both orders in which Bullet may report two colliders lead to the same entry.
int WorldImpl::Touch(ColliderRec* c0, ColliderRec* c1, bool trigger, bool active) {
    ColliderRec* a = c0->id < c1->id ? c0 : c1;
    ColliderRec* b = a == c0 ? c1 : c0;
    uint64_t key = (static_cast<uint64_t>(a->id) << 32) | b->id;
    bool inserted = false;
    int index = pairs_.FindOrInsert(key, inserted);
    PairState& p = pairs_.dense[index];
    if (inserted) {
        p.a = a;
        p.b = b;
        p.trigger = trigger;
        p.flipExit = false;
        p.erase = false;
        p.born = step_;
        p.seen = 0;
    }
    // The first touch in a step clears what the last step gathered. Later touches, such as from
    // another manifold of the same two colliders, add to it.
    if (p.seen != step_) {
        if (!inserted && p.trigger != trigger) {
            // A pair that changed between solid and trigger ends in its old kind and begins in the
            // new one: Deliver sends the Exit for flipExit, then an Enter because born is now this
            // step.
            p.flipExit = true;
            p.trigger = trigger;
            p.born = step_;
        }
        p.seen = step_;
        p.count = 0;
        p.impulse = Vector3(0.f);
        p.active = active;
        p.relativeVelocity = StepVelocity(*b) - StepVelocity(*a);
    } else {
        p.active = p.active || active;
    }
    return index;
}

void WorldImpl::GatherContacts() {
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Bullet neither tests nor refreshes a pair with no awake side; it still touches.
        const bool active = o0->isActive() || o1->isActive();
        if (!active) continue;
        // Neighbouring points often belong to the same two colliders, so the table is searched
        // only when either collider changes. A compound body can give several pairs within one
        // manifold.
        ColliderRec* lastA = nullptr;
        ColliderRec* lastB = nullptr;
        int index = -1;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRec* c0 = Resolve(o0, pt.m_index0);
            ColliderRec* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->registered || !c1->registered) continue;
            const bool trigger = c0->trigger || c1->trigger;
            // Triggers report true overlap only; solid contacts count within Bullet's margin.
            if (trigger && pt.getDistance() >= 0.f) continue;
            if (c0 != lastA || c1 != lastB) {
                index = Touch(c0, c1, trigger, active);
                lastA = c0;
                lastB = c1;
            }
            // Fetched again for each point, since Touch may have grown dense and moved its
            // entries.
            PairState& p = pairs_.dense[index];
            // Bullet's normal points from body 1 to body 0; ours from b to a.
            btVector3 normal = p.a == c0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            // Summed over every accepted point, including those beyond kMaxPoints whose details
            // are not stored.
            p.impulse += FromBt(normal * pt.getAppliedImpulse());
            if (p.count < PairState::kMaxPoints) {
                p.point[p.count] =
                    FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
                p.normal[p.count] = FromBt(normal);
                p.separation[p.count] = pt.getDistance();
                ++p.count;
            }
        }
    }
}

// ---------------------------------------------------------------- delivery

bool WorldImpl::Awake(const ColliderRec& r) {
    // Kinematic bodies count as awake even when one without solids is left asleep.
    // One without solids may even be out of the world.
    return r.body && (r.body->kinematic || (r.body->inWorld && r.body->body->isActive()));
}

// Tells a quiet pair, which GatherContacts skipped, from one that has parted. A collider without a
// body is not awake, so a sleeping body on static ground keeps its pair. A collider changed for
// this step loses that benefit, as its old contact proves nothing.
bool WorldImpl::StillTouching(const PairState& p) const {
    const ColliderRec& a = *p.a;
    const ColliderRec& b = *p.b;
    return a.registered && b.registered && !a.needsPurge && !b.needsPurge && !Awake(a) && !Awake(b) &&
           a.changedStep != step_ && b.changedStep != step_;
}

bool WorldImpl::Receiving(const ColliderRec& r) {
    return r.comp && !r.dying && !r.objectDark && r.comp->alive();
}

// A collider already unbound falls back on exitBody, so its exit can still name a rigidbody.
Rigidbody* WorldImpl::BodyOf(const ColliderRec& r) const {
    if (r.body) return r.body->comp;
    return r.exitBody.get();
}

namespace {
// alive() is asked right before each call, because a callback may have destroyed a component
// further down the list.
template <typename F>
void SendToObject(GameObject& go, F&& call) {
    const auto& comps = go.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->alive()) call(*c);
    }
}

// The rigidbody's object hears a child collider's contacts too, while it is there to hear.
GameObject* SecondReceiver(const Collider& self, Rigidbody* body) {
    // A collider on the rigidbody's own object gets no second receiver, or its components would
    // hear each callback twice.
    if (!body || !body->alive() || &body->gameObject() == &self.gameObject()) return nullptr;
    if (!body->isActiveAndEnabled()) return nullptr;
    return &body->gameObject();
}
}  // namespace

void WorldImpl::SendTrigger(ColliderRec& self, Rigidbody* selfBody, ColliderRec& other, Phase phase) {
    // The two sides differ: self must be able to hear, while other only has to exist as an
    // argument. A collider being disabled can thus still be named in its partner's exit.
    if (!Receiving(self) || !other.comp) return;
    Collider& otherCollider = *other.comp;
    auto call = [&](Component& c) {
        switch (phase) {
            case Phase::Enter:
                c.OnTriggerEnter(otherCollider);
                break;
            case Phase::Stay:
                c.OnTriggerStay(otherCollider);
                break;
            case Phase::Exit:
                c.OnTriggerExit(otherCollider);
                break;
        }
    };
    SendToObject(self.comp->gameObject(), call);
    if (GameObject* second = SecondReceiver(*self.comp, selfBody)) SendToObject(*second, call);
}

void WorldImpl::SendCollision(ColliderRec& self, Rigidbody* selfBody, ColliderRec& other,
                              Rigidbody* otherBody, const PairState* p, bool selfIsA, Phase phase) {
    if (!Receiving(self) || !other.comp) return;
    Collision col;
    col.collider = other.comp;
    col.rigidbody = otherBody && otherBody->alive() ? otherBody : nullptr;
    col.gameObject = &other.comp->gameObject();
    col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.comp->transform();
    if (p && phase != Phase::Exit) {
        // The pair is stored from a's view. For self, the normal points from other to self and the
        // relative velocity is other minus self. If a falls at -5 onto a still b, a is told +5 and
        // b is told -5.
        const float sign = selfIsA ? 1.f : -1.f;
        col.relativeVelocity = p->relativeVelocity * sign;
        col.impulse = p->impulse * sign;
        for (int i = 0; i < p->count; ++i) {
            ContactPoint& cp = scratch_[i];
            cp.point = p->point[i];
            cp.normal = p->normal[i] * sign;
            cp.separation = p->separation[i];
            cp.thisCollider = self.comp;
            cp.otherCollider = other.comp;
        }
        // The span points into scratch_, which the next SendCollision overwrites, so it is good
        // only during the callback. An exit leaves it empty.
        col.contacts = std::span<const ContactPoint>(scratch_.data(), static_cast<size_t>(p->count));
    }
    auto call = [&](Component& c) {
        switch (phase) {
            case Phase::Enter:
                c.OnCollisionEnter(col);
                break;
            case Phase::Stay:
                c.OnCollisionStay(col);
                break;
            case Phase::Exit:
                c.OnCollisionExit(col);
                break;
        }
    };
    SendToObject(self.comp->gameObject(), call);
    if (GameObject* second = SecondReceiver(*self.comp, selfBody)) SendToObject(*second, call);
}

void WorldImpl::DeliverPair(PairState& p, Phase phase, bool trigger) {
    ColliderRec& a = *p.a;
    ColliderRec& b = *p.b;
    // A collider switched off by an earlier callback hears its exit from the purge instead.
    if (phase != Phase::Exit && (!a.registered || !b.registered || a.needsPurge || b.needsPurge)) return;
    Rigidbody* ra = BodyOf(a);
    Rigidbody* rb = BodyOf(b);
    if (trigger) {
        SendTrigger(a, ra, b, phase);
        SendTrigger(b, rb, a, phase);
    } else {
        SendCollision(a, ra, b, rb, &p, true, phase);
        SendCollision(b, rb, a, ra, &p, false, phase);
    }
}

void WorldImpl::DeliverExit(const PendingExit& e) {
    if (e.trigger) {
        SendTrigger(*e.a, e.bodyA.get(), *e.b, Phase::Exit);
        SendTrigger(*e.b, e.bodyB.get(), *e.a, Phase::Exit);
    } else {
        SendCollision(*e.a, e.bodyA.get(), *e.b, e.bodyB.get(), nullptr, true, Phase::Exit);
        SendCollision(*e.b, e.bodyB.get(), *e.a, e.bodyA.get(), nullptr, false, Phase::Exit);
    }
}

void WorldImpl::Deliver() {
    delivering_ = true;
    // Exits of colliders that left since the last step come first.
    exitsInFlight_.swap(pendingExits_);
    for (size_t i = 0; i < exitsInFlight_.size(); ++i) {
        if (exitsInFlight_[i].done) continue;
        // Marked before the callbacks run, and delivered from a copy, so the entry counts as
        // handled whatever they do.
        exitsInFlight_[i].done = true;
        PendingExit e = exitsInFlight_[i];
        DeliverExit(e);
    }
    exitsInFlight_.clear();

    // Callbacks may switch colliders off, move things or query, but the table itself
    // only changes outside this loop: purges wait while delivering_ is set, and a
    // collider destroyed at once only marks its pairs.
    const size_t count = pairs_.size();
    for (size_t i = 0; i < count; ++i) {
        PairState& p = pairs_.dense[i];
        if (p.erase) continue;
        // A pair first seen in step 10 gets Enter then, and Stay in step 11 if seen again. If step
        // 12 does not see it and a side is awake, it gets Exit and is erased.
        if (p.seen == step_) {
            if (p.flipExit) {
                p.flipExit = false;
                DeliverPair(p, Phase::Exit, !p.trigger);
            }
            if (p.born == step_)
                DeliverPair(p, Phase::Enter, p.trigger);
            else if (p.active)
                DeliverPair(p, Phase::Stay, p.trigger);
        } else if (StillTouching(p)) {
            // Asleep on both sides: touching as before, and quiet, as sleeping bodies are.
        } else {
            DeliverPair(p, Phase::Exit, p.trigger);
            p.erase = true;
        }
    }
    // Backward, because EraseAt fills the gap with the last entry, which this loop has already
    // checked.
    for (int i = static_cast<int>(pairs_.size()) - 1; i >= 0; --i)
        if (pairs_.dense[i].erase) pairs_.EraseAt(i);
    // Pairs point straight at collider records, so the records may go only after the marked pairs
    // have been erased.
    for (ColliderRec* z : zombies_) delete z;
    zombies_.clear();
    delivering_ = false;
}

}  // namespace physics_detail
