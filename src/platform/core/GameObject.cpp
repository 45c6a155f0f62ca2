/*
 * Keeps a tree of transforms and brings component callbacks in line with it. A pose write stores
 * local values, marks the subtree stale and tells observers; the world pose is rebuilt from the
 * parent's on the next read. Activation and reparenting both end in RefreshLive, which compares
 * the state an object should have with live_ and walks the tree, parents first when going live and
 * children first when going dark. enabledLive_ is set before OnEnable and cleared before
 * OnDisable, so a callback that switches its own component or object does not get the same call
 * delivered twice.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <array>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

// ---------------------------------------------------------------- Transform

void Transform::AddObserver(TransformObserver* o, unsigned interest) {
    // Adding an observer a second time does nothing, and its interest stays as it was;
    // SetObserverInterest is the way to change it.
    for (int i = 0; i < observerCount_; ++i)
        if (ObserverSlot(i) == o) return;
    if (observerCount_ >= kInlineObservers && !moreObservers_)
        moreObservers_ = std::make_unique<std::vector<TransformObserver*>>();
    // The list must grow before ObserverSlot is used below: with three observers already held, the
    // fourth goes to slot 3, which is element 0 of moreObservers_.
    if (observerCount_ >= kInlineObservers) moreObservers_->push_back(nullptr);
    if (observerCount_ < kInlineObservers) interest_[observerCount_] = static_cast<uint8_t>(interest);
    ObserverSlot(observerCount_++) = o;
}

void Transform::SetObserverInterest(TransformObserver* o, unsigned interest) {
    // Only the first three places store an interest. For an observer past them, or one never
    // added, the call has no effect.
    for (int i = 0; i < observerCount_ && i < kInlineObservers; ++i)
        if (observers_[i] == o) interest_[i] = static_cast<uint8_t>(interest);
}

void Transform::RemoveObserver(TransformObserver* o) {
    int at = 0;
    while (at < observerCount_ && ObserverSlot(at) != o) ++at;
    if (at == observerCount_) return;
    // The later ones move down a place, keeping their order (one coming down from past the
    // first few hears of everything, as it did).
    for (int i = at; i + 1 < observerCount_; ++i) {
        // ObserverSlot and InterestOf both hide where a place is stored, so the move works across
        // the border: when place 3 comes down to place 2, its pointer leaves moreObservers_ and
        // its interest is written as kEverything.
        ObserverSlot(i) = ObserverSlot(i + 1);
        if (i < kInlineObservers) interest_[i] = static_cast<uint8_t>(InterestOf(i + 1));
    }
    // The count after the decrement is the index of the freed place: going from 4 to 3 frees place
    // 3, in moreObservers_, while going from 3 to 2 frees the inline place 2.
    if (--observerCount_ >= kInlineObservers)
        moreObservers_->pop_back();
    else
        observers_[observerCount_] = nullptr;
}

// An observer is passed over when its interest shares no bit with the change. One interested only
// in kScaled (2) does not hear of a position write, which arrives as 25, since 25 & 2 is 0.
void Transform::Notify(unsigned what) {
    // By index from the newest, in case an observer goes while it is told.
    for (int i = observerCount_ - 1; i >= 0; --i)
        if (i < observerCount_ && (InterestOf(i) & what)) ObserverSlot(i)->TransformChanged(*this, what);
}

void Transform::MarkChanged(unsigned what) {
    hasChanged = true;
    worldStale_ = true;
    // kOwn is added for this transform alone and kPlaced is held back from the children. A
    // position write comes in as kMoved | kPlaced (17): observers here get 25, and those of the
    // descendants get 1.
    if (observerCount_) Notify(what | TransformObserver::kOwn);
    MarkChildren(what & ~TransformObserver::kPlaced);
}

void Transform::MarkChildren(unsigned what) {
    // A move needs no walk when every child is still stale from the last one: none of them
    // has been read since, so their subtrees are marked and their observers have heard.
    if (what == TransformObserver::kMoved && childrenMarked_) return;
    // Any bit beyond kMoved brings the walk here even when the children are marked, because a new
    // scale or parent is news their observers have not heard.
    for (Transform* c : children_) c->MarkDescendant(what);
    childrenMarked_ = true;
}

void Transform::MarkDescendant(unsigned what) {
    // Moved by an ancestor while still stale from an earlier move nobody has read since: its
    // whole subtree is stale and marked already, and its observers have heard (anything that
    // needs the pose reads it, which makes it clean). A new scale or parent always goes down.
    if (what == TransformObserver::kMoved && worldStale_ && hasChanged) return;
    hasChanged = true;
    worldStale_ = true;
    if (observerCount_) Notify(what);
    MarkChildren(what);
}

// The same products, in the same order, as composing the parent chain call by call.
void Transform::ComputeWorld() const {
    if (parent_) {
        // Refreshing the parent first recurses up to the nearest clean ancestor, and keeps the
        // rule that a clean pose has only clean poses above it.
        parent_->RefreshWorld();
        // This child is about to become clean, so the parent's next move has to walk its children
        // again; left set, the flag would let this pose go out of date unnoticed.
        parent_->childrenMarked_ = false;
        // Scale, then rotate, then move: under an unrotated parent at (10,0,0) with scale 2, a
        // local position of (1,0,0) gives (12,0,0).
        worldPosition_ =
            parent_->worldPosition_ + parent_->worldRotation_ * (parent_->worldScale_ * localPosition_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

// A write that changes nothing marks nothing: components that set the same pose every
// frame (a bar turned to an unmoving camera, an arrow held at an edge) cost no refresh of
// the subtree, its bodies or its layout.
void Transform::SetLocalPosition(const Vector3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkChanged(TransformObserver::kMoved | TransformObserver::kPlaced);
}

void Transform::SetLocalRotation(const Quaternion& q) {
    const Quaternion rotation = glm::normalize(q);
    // Compared after normalizing, since the stored value is normalized too; a caller repeating the
    // same unnormalized quaternion is then seen to change nothing. The match is exact, so q and -q
    // count as different although they turn alike.
    if (rotation == localRotation_) return;
    localRotation_ = rotation;
    MarkChanged(TransformObserver::kMoved);
}

void Transform::SetLocalScale(const Vector3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    // A new scale also moves whatever hangs below, because children's positions are multiplied by
    // it, hence kMoved beside kScaled.
    MarkChanged(TransformObserver::kMoved | TransformObserver::kScaled);
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is the parent's times the local one, so the local one is the parent's inverse
    // times the wanted world rotation.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetLocalPose(const Vector3& p, const Quaternion& q, const Vector3& s) {
    const Quaternion rotation = glm::normalize(q);
    // The bits are gathered before anything is written, as each test needs the old value. A pose
    // that differs in position and scale gives 1 | 16 | 2 = 19 and one walk of the subtree instead
    // of two.
    unsigned what = 0;
    if (p != localPosition_) what |= TransformObserver::kMoved | TransformObserver::kPlaced;
    if (rotation != localRotation_) what |= TransformObserver::kMoved;
    if (s != localScale_) what |= TransformObserver::kMoved | TransformObserver::kScaled;
    localPosition_ = p;
    localRotation_ = rotation;
    localScale_ = s;
    if (what) MarkChanged(what);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both locals first, then one mark of the subtree. The rotation is taken relative to
    // the parent as SetRotation would, and the parent does not move in between.
    const Vector3 position = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Quaternion rotation = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    if (position == localPosition_ && rotation == localRotation_) return;
    localPosition_ = position;
    localRotation_ = rotation;
    // Both locals are written when either differs, so kPlaced is reported even if only the
    // rotation is new.
    MarkChanged(TransformObserver::kMoved | TransformObserver::kPlaced);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    RefreshWorld();
    return worldPosition_ + worldRotation_ * (worldScale_ * p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undoes TransformPoint in reverse order: take off the position, turn back, divide by the
    // scale. With the transform at (10,0,0) and scale 2, (12,0,0) comes back as (1,0,0).
    RefreshWorld();
    const Vector3 s = worldScale_;
    Vector3 local = glm::inverse(worldRotation_) * (p - worldPosition_);
    // Keeps a flattened axis from dividing by zero. An offset of 0 on such an axis stays 0, while
    // any other offset becomes huge but finite for ordinary sizes.
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1e-12f : v; };
    return {local.x / safe(s.x), local.y / safe(s.y), local.z / safe(s.z)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Built from the locals up the whole parent chain on each call, with no cache. It also keeps
    // the skew that a rotated child gets under an unevenly scaled parent, which the cached
    // position, rotation and scale cannot express.
    Matrix4x4 local = glm::translate(Matrix4x4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4x4(1.f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 dir = worldPoint - position();
    // A point closer than about 1e-6 units gives no usable direction, so the rotation is left
    // alone.
    if (glm::length2(dir) < 1e-12f) return;
    SetRotation(QuatMath::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // For "Panel/Icon" the first pass looks for a child "Panel" and leaves "Icon"; the second
    // finds no slash, matches "Icon" and stops. An empty path returns this transform. The first
    // child with a matching name is taken and there is no going back: if its subtree lacks the
    // rest, the result is null even when a later sibling of the same name has it.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself. SetParent relies on
    // that to refuse making a transform its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

std::vector<Transform*>& Transform::SiblingList() {
    // A transform without a parent is listed among its scene's roots, so it must belong to a scene
    // before its siblings are asked for.
    if (parent_) return parent_->children_;
    return gameObject_->scene()->roots_;
}

int Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index is the final place. In A, B, C, D, moving A to 2 gives
    // B, C, A, D, and moving it to 10 is clamped to 3, the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    // Root lists have no such counter, so reordering roots is not counted anywhere here.
    if (parent_) ++parent_->childrenEdits_;
}

void Transform::SetAsLastSibling() {
    auto& list = SiblingList();
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A loop in the parent chain would make root() and the other upward walks run forever.
    if (newParent && newParent->IsChildOf(*this)) {
        Debug::LogError("SetParent: cannot parent " + gameObject_->name + " under its own child");
        return;
    }
    // Read before any relinking, while the old parent still determines the pose.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    if (parent_) {
        std::erase(parent_->children_, this);
        ++parent_->childrenEdits_;
    } else if (gameObject_->scene()) {
        gameObject_->scene()->RemoveRoot(this);
    }
    Scene* destScene = newParent ? newParent->gameObject().scene() : gameObject_->scene();
    // Without a new parent the object stays in its present scene and becomes a root there; only a
    // parent from another scene moves the tree across.
    if (destScene && destScene != gameObject_->scene())
        gameObject_->scene()->MoveTree(gameObject_, *destScene);
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        // The parent's last walk did not include this child, so its note that all children are
        // marked no longer holds.
        parent_->childrenMarked_ = false;
        ++parent_->childrenEdits_;
    } else if (gameObject_->scene()) {
        gameObject_->scene()->AddRoot(this);
    }
    // When false, the local values are kept and the world pose follows the new parent instead.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.f);
        auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1e-12f : v; };
        // Written directly, because the MarkChanged below reports kScaled in any case. A world
        // scale of 2 under a parent scaled by 4 becomes a local scale of 0.5.
        localScale_ = {worldScale.x / safe(ps.x), worldScale.y / safe(ps.y), worldScale.z / safe(ps.z)};
    }
    // Needed even if no local value changed, since the same locals mean another world pose under
    // another parent. The bits beyond kMoved also carry the walk through subtrees that are already
    // stale.
    MarkChanged(TransformObserver::kMoved | TransformObserver::kScaled | TransformObserver::kReparented |
                TransformObserver::kPlaced);
    // The new parent may be live where the old one was not, or the reverse, so callbacks are
    // settled last, once links and pose are final.
    gameObject_->RefreshLive();
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Transform& Component::transform() const {
    // gameObject_ is set by GameObject::Attach, after construction, so neither this nor the
    // accessors below can be used in a component's constructor.
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->tag == t;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Off a live object only the flag changes; GoLive reads it later. A component queued for
    // destruction gets no callback from here either.
    if (!gameObject_ || !gameObject_->live_ || destroyQueued_) return;
    Engine* engine = Engine::Current();
    if (value && !enabledLive_) {
        enabledLive_ = true;
        OnEnable();
        // OnEnable may have disabled the component again, so the flag is read once more before the
        // engine is told it is live.
        if (engine && enabledLive_) engine->OnComponentLive(this);
    } else if (!value && enabledLive_) {
        // Cleared before the rest, so StartRoutine refuses new routines from here on, OnDisable
        // included.
        enabledLive_ = false;
        StopAllRoutines();
        if (engine) engine->OnComponentDark(this);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = Engine::Current();
    if (!engine) return {};
    if (!enabledLive_) {
        Debug::LogWarning("StartRoutine: " + name() + " is inactive; the routine does not start");
        return {};
    }
    // Drops entries that have finished or were stopped through StopRoutine, which leaves them in
    // the list; without this it would grow with each start.
    std::erase_if(routines_, [](const auto& e) { return e->state != RoutineEntry::State::Running; });
    auto entry = engine->routines().Start(this, std::move(routine));
    if (!entry) return {};
    // The entry may come back no longer running; it is then not kept, but the caller still gets a
    // handle to it.
    if (entry->state == RoutineEntry::State::Running) routines_.push_back(entry);
    return RoutineHandle(entry);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    Engine* engine = Engine::Current();
    auto e = handle.lock();
    // A handle to a routine of another component is ignored, as is one whose entry is gone.
    if (!engine || !e || e->owner != this) return;
    engine->routines().Stop(e);
}

void Component::StopAllRoutines() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    // In place, so the list keeps its storage; a routine started meanwhile (from a
    // destructor of a stopped one) is left running, as it was before.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        // A copy, not a reference: stopping can run code that starts a routine, which may change
        // routines_ under the loop.
        std::shared_ptr<RoutineEntry> e = routines_[i];
        engine->routines().Stop(e);
    }
    routines_.erase(routines_.begin(),
                    routines_.begin() + static_cast<std::ptrdiff_t>(std::min(n, routines_.size())));
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::MirroredSettingChanged() {
    // Goes to all components, whether or not they are awake or enabled.
    for (auto& c : components_) c->ObjectSettingChanged();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // A parent has to belong to a scene already, because the new object is created in that same
    // one.
    Scene& scene = parent ? *parent->gameObject().scene() : engine->targetScene();
    return scene.CreateGameObject(std::move(name), parent);
}

bool GameObject::activeInHierarchy() const {
    // Looks only at the activeSelf_ flags up the chain. An object still being built, or in a scene
    // not loaded, can be active here without being live.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshLive();
}

bool GameObject::WantsLive() const {
    if (pendingBuild_ || destroying_ || !activeSelf_ || !scene_ || !scene_->loaded) return false;
    // Asks for the parent's live_, not its active flag, so a child cannot go live ahead of its
    // parent.
    return transform_.parent() ? transform_.parent()->gameObject().live_ : true;
}

void GameObject::RefreshLive() {
    // Does nothing when the state already matches, so it can be called after any change that might
    // matter.
    bool want = WantsLive();
    if (want && !live_)
        GoLive();
    else if (!want && live_)
        GoDark();
}

void GameObject::GoLive() {
    // Set before the callbacks, since the children's WantsLive and any AddComponent made from a
    // callback depend on it.
    live_ = true;
    Engine* engine = Engine::Current();
    // Components added by a callback are handled by AddComponent itself.
    const size_t count = components_.size();
    // By index, as a callback may add components and move the vector's storage; live_ is read each
    // time, as a callback may deactivate the object and the rest must then stay asleep.
    for (size_t i = 0; i < count && live_; ++i) {
        Component* c = components_[i].get();
        if (c->destroyQueued_) continue;
        if (!c->awoken_) {
            // Set first and not cleared here, so Awake runs once however often the object is
            // switched off and on. It runs for disabled components too; only OnEnable waits for
            // enabled_.
            c->awoken_ = true;
            c->Awake();
        }
        if (live_ && c->enabled_ && !c->enabledLive_) {
            c->enabledLive_ = true;
            c->OnEnable();
            if (engine && c->enabledLive_) engine->OnComponentLive(c);
        }
    }
    small_blocks::Scratch<Transform*> kids;
    // Walks a copy, because callbacks may add, remove or reparent children meanwhile.
    kids->assign(transform_.children().begin(), transform_.children().end());
    for (Transform* k : *kids)
        if (live_) k->gameObject().RefreshLive();
}

void GameObject::GoDark() {
    small_blocks::Scratch<Transform*> kids;
    kids->assign(transform_.children().begin(), transform_.children().end());
    for (Transform* k : *kids) {
        GameObject& child = k->gameObject();
        if (child.live_) child.GoDark();
    }
    // From here SetEnabled, called from one of the callbacks below, only stores its flag, so this
    // loop alone delivers OnDisable.
    live_ = false;
    Engine* engine = Engine::Current();
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i].get();
        if (!c->enabledLive_) continue;
        c->enabledLive_ = false;
        c->StopAllRoutines();
        if (engine) engine->OnComponentDark(c);
        c->OnDisable();
    }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->createdFrame_ = Time::frameCount();
    components_.push_back(std::move(c));
    // On a live object Awake and OnEnable run before AddComponent returns, too early for the
    // caller to set fields on the result. Otherwise both wait for GoLive.
    if (!live_) return;
    Engine* engine = Engine::Current();
    raw->awoken_ = true;
    raw->Awake();
    // Awake may have disabled or destroyed the component, darkened the object, or already caused
    // OnEnable through SetEnabled, so everything is tested again.
    if (live_ && raw->enabled_ && !raw->enabledLive_ && !raw->destroyQueued_) {
        raw->enabledLive_ = true;
        raw->OnEnable();
        if (engine && raw->enabledLive_) engine->OnComponentLive(raw);
    }
}

GameObject* GameObject::Find(std::string_view n) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    // Goes through the objects of every loaded scene and returns the first match, so keep the
    // result rather than searching each frame. The parent walk is made only for objects whose name
    // fits.
    for (Scene* s : e->loadedScenes())
        for (auto& obj : s->objects())
            if (obj->name == n && !obj->destroying_ && obj->activeInHierarchy()) return obj.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Scene* s : e->loadedScenes())
        for (auto& obj : s->objects())
            if (obj->tag == t && !obj->destroying_ && obj->activeInHierarchy()) return obj.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (Scene* s : e->loadedScenes())
        for (auto& obj : s->objects())
            if (obj->tag == t && !obj->destroying_ && obj->activeInHierarchy()) out.push_back(obj.get());
    return out;
}

// ---------------------------------------------------------------- free functions

void Destroy(GameObject* obj, float delay) {
    Engine* e = Engine::Current();
    if (!e || !obj || !obj->alive()) return;
    e->QueueDestroy(obj, delay);
}

void Destroy(Component* component) {
    Engine* e = Engine::Current();
    if (!e || !component || !component->alive()) return;
    e->QueueDestroy(component);
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!prefab.build) {
        Debug::LogError("Instantiate: the prefab \"" + prefab.name + "\" has no builder");
        return nullptr;
    }
    GameObject* obj = nullptr;
    {
        // Holds back Awake and OnEnable until the parent and pose are set. The inner braces close
        // the scope before the return, so unless an outer scope is open the caller gets an object
        // that has already been through them.
        BuildScope scope;
        obj = prefab.build();
        if (!obj) return nullptr;
        if (parent) obj->transform().SetParent(parent, false);
        // Set after parenting, so position and rotation are in world space even under a parent.
        obj->transform().SetPosition(position);
        obj->transform().SetRotation(rotation);
    }
    return obj;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.build) {
        Debug::LogError("Instantiate: the prefab \"" + prefab.name + "\" has no builder");
        return nullptr;
    }
    BuildScope scope;
    GameObject* obj = prefab.build();
    // The pose the builder gave is kept as local values, so the object is placed relative to the
    // parent.
    if (obj && parent) obj->transform().SetParent(parent, false);
    return obj;
}

BuildScope::BuildScope() {
    // Each BeginBuild must be matched by the EndBuild in the destructor, so the same engine should
    // stay current for the whole life of the scope.
    if (Engine* e = Engine::Current()) e->BeginBuild();
}

BuildScope::~BuildScope() {
    if (Engine* e = Engine::Current()) e->EndBuild();
}

// ---------------------------------------------------------------- layers

namespace {
std::array<std::string, 32>& LayerNames() {
    // Built on first use, so names can be read or set even from another file's static
    // initializers. Slots 3 and 6 to 31 start unnamed.
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    auto& names = LayerNames();
    // Unnamed slots are skipped, so an empty name gives -1. If two layers share a name, the lower
    // number wins.
    for (int i = 0; i < 32; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerNames()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    LayerNames()[layer] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add nothing, so a misspelt one quietly narrows the mask. "Water" and "UI"
        // give 16 | 32 = 48. Layer 31 takes the sign bit, so test a mask with &, not with > 0.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}
