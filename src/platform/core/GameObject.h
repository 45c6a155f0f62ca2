// The object model: GameObject, its Transform, and the Component base with the
// lifecycle the game's components are written against.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Mirrored.h"
#include "platform/core/Prefetch.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class GameObject;
class Scene;
class Transform;
class Component;
class Collider;
struct Collision;

// Something that mirrors a transform elsewhere (a physics body, a collider, an interface
// rectangle) and wants to hear of every change instead of comparing poses each frame.
// Told during the change itself: it may only note it (set a mark, queue itself), never
// read other transforms' state or touch the hierarchy.
class TransformObserver {
public:
    // What a change did to the observed transform, as a set of these bits.
    static constexpr unsigned kMoved = 1;       // its world position or rotation may differ
    static constexpr unsigned kScaled = 2;      // its world scale may differ
    static constexpr unsigned kReparented = 4;  // its parent, or an ancestor's, changed
    static constexpr unsigned kOwn = 8;         // its own local values or parent changed
    static constexpr unsigned kPlaced = 16;     // with kOwn: its local position was written
    static constexpr unsigned kEverything = kMoved | kScaled | kReparented | kOwn | kPlaced;
    virtual void TransformChanged(Transform& t, unsigned what) = 0;

protected:
    TransformObserver() = default;
    ~TransformObserver() = default;
    TransformObserver(const TransformObserver&) = delete;
    TransformObserver& operator=(const TransformObserver&) = delete;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // Local space.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return QuatMath::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(QuatMath::Euler(deg)); }

    // World space.
    Vector3 position() const {
        RefreshWorld();
        return worldPosition_;
    }
    void SetPosition(const Vector3& p);
    Quaternion rotation() const {
        RefreshWorld();
        return worldRotation_;
    }
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return QuatMath::ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(QuatMath::Euler(deg)); }
    Vector3 lossyScale() const {
        RefreshWorld();
        return worldScale_;
    }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    // All three local values with one change of the subtree (an animator's pose).
    void SetLocalPose(const Vector3& p, const Quaternion& q, const Vector3& s);

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void SetForward(const Vector3& f) { SetRotation(QuatMath::LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Matrix4x4 localToWorldMatrix() const;

    void Translate(const Vector3& d) { SetPosition(position() + d); }
    void Rotate(const Vector3& eulerDeg) { SetLocalRotation(localRotation_ * QuatMath::Euler(eulerDeg)); }
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = Vec3::up) {
        LookAt(target.position(), worldUp);
    }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Counts changes to the list of children (one added, taken away or moved among its
    // siblings), so a search of the children can be kept until the list changes.
    uint32_t childrenEdits() const { return childrenEdits_; }

    // Set by any change of this transform or an ancestor; physics clears it. (Only physics may
    // clear it, and only on a transform whose pose it reads right after: a move marks a subtree
    // only down to where it is still marked.)
    bool hasChanged = true;

    // An observer hears of every change from now until it is removed (or the transform goes),
    // or only of changes with one of the `interest` bits: the others are not told to it.
    void AddObserver(TransformObserver* o, unsigned interest = TransformObserver::kEverything);
    void SetObserverInterest(TransformObserver* o, unsigned interest);
    void RemoveObserver(TransformObserver* o);
    // Asks the cache for the first observers, for a loop about to move this transform.
    void PrefetchObservers() const {
        for (int i = 0; i < observerCount_ && i < kInlineObservers; ++i) Prefetch(observers_[i]);
    }

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    // `what` as TransformObserver bits, kOwn left out: this transform gets it, its subtree not.
    void MarkChanged(unsigned what);
    void MarkDescendant(unsigned what);
    void MarkChildren(unsigned what);
    // Tells every observer, the newest first.
    void Notify(unsigned what);
    TransformObserver*& ObserverSlot(int i) {
        return i < kInlineObservers ? observers_[i]
                                    : (*moreObservers_)[static_cast<size_t>(i - kInlineObservers)];
    }
    // Kept for the first observers only, beside their pointers, so a change they do not want
    // never touches them; the ones past those hear of everything.
    unsigned InterestOf(int i) const {
        return i < kInlineObservers ? interest_[i] : TransformObserver::kEverything;
    }
    // The world pose is cached and marked stale by any change of this transform or an
    // ancestor; a stale pose is rebuilt from the parent's on the first read. A clean pose
    // implies clean poses all the way up, so a change only has to mark downwards.
    void RefreshWorld() const {
        if (worldStale_) ComputeWorld();
    }
    void ComputeWorld() const;
    std::vector<Transform*>& SiblingList();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Observers in the order they came; past the first few (a body, a collider, a layout
    // element) they go on in a list of their own.
    static constexpr int kInlineObservers = 3;
    TransformObserver* observers_[kInlineObservers] = {};
    std::unique_ptr<std::vector<TransformObserver*>> moreObservers_;
    int observerCount_ = 0;
    uint8_t interest_[kInlineObservers] = {};
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};
    mutable bool worldStale_ = true;
    // Every child was marked by this transform's last walk and none has been read since (a
    // child's refresh clears it, in the parent it reads anyway): the next move stops here.
    mutable bool childrenMarked_ = false;
    uint32_t childrenEdits_ = 0;
    mutable Vector3 worldPosition_{0.f};
    mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable Vector3 worldScale_{1.f};
};

// One step of a walk over a list of objects that each move a transform (components, bodies,
// agents), asking the cache ahead: for the object four places on, for the transform of the
// one two places on (its object read by now), and for what hears of the next one's moves.
// `transformOf` gives an item's transform, or null; null items are skipped.
template <typename T, typename TransformOf>
void PrefetchWalk(const std::vector<T*>& list, size_t i, TransformOf transformOf) {
    const size_t n = list.size();
    if (i + 4 < n) PrefetchBytes(list[i + 4], sizeof(T));
    if (i + 2 < n)
        if (const T* next = list[i + 2])
            if (const Transform* t = transformOf(*next)) PrefetchBytes(t, sizeof(Transform));
    if (i + 1 < n)
        if (const T* next = list[i + 1])
            if (const Transform* t = transformOf(*next)) t->PrefetchObservers();
}

class Component;

// Marks for the kinds of component that systems look for on many objects in every frame (the
// interface's elements, groups and graphics). A type names its kind with
// `static constexpr uint8_t kMark`, defined once at the top of its hierarchy so subclasses share
// it (a type with two marked bases names both marks itself: an ambiguous one counts as none); an
// object keeps the marks of every component it has been given, so a search for a kind it never
// held is skipped without looking at its components. The engine's own mark: the layout element,
// which an object keeps a pointer to from the moment it is added.
namespace component_marks {
inline constexpr uint8_t kCanvas = 1, kCanvasGroup = 2, kGraphic = 4, kLayoutElement = 0x80;
template <typename T>
constexpr uint8_t Of() {
    if constexpr (requires { T::kMark; })
        return T::kMark;
    else
        return 0;
}
}  // namespace component_marks

// Which of the per-frame hooks a component type overrides, found when it is added, so the
// frame calls each hook only where it does something. A hook the check cannot see (declared
// private or protected) counts as overridden; `Ahead` counts only when it is seen.
namespace component_hooks {
inline constexpr uint8_t kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAhead = 8;
template <typename T>
constexpr uint8_t Of() {
    uint8_t hooks = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdate;
    } else {
        hooks |= kUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= kLateUpdate;
    } else {
        hooks |= kLateUpdate;
    }
    if constexpr (requires { &T::FixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            hooks |= kFixedUpdate;
    } else {
        hooks |= kFixedUpdate;
    }
    if constexpr (requires { &T::Ahead; }) {
        if constexpr (!std::is_same_v<decltype(&T::Ahead), void (Component::*)() const>) hooks |= kAhead;
    }
    return hooks;
}
}  // namespace component_hooks

class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return enabledLive_; }

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle, in the order the engine calls it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Asked a little before the frame's walk reaches this component's hooks: a component
    // whose hook reads other objects (a target, a picture) asks the cache for them here.
    // It must only ask, never read the objects it asks for: they may be gone.
    virtual void Ahead() const {}
    bool asksAhead() const { return hooks_ & component_hooks::kAhead; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Contacts, delivered to the collider's object and to its rigidbody's object.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

protected:
    // A mirrored setting of the component's object changed (its layer): a component that
    // mirrors the object elsewhere notes it for its system.
    virtual void ObjectSettingChanged() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool enabledLive_ = false;  // OnEnable delivered, OnDisable not yet
    bool awoken_ = false;
    bool started_ = false;
    bool inStartQueue_ = false;
    bool destroyQueued_ = false;
    bool inUpdateLists_ = false;  // started, enabled, on a live object
    uint8_t hooks_ = component_hooks::kUpdate | component_hooks::kLateUpdate | component_hooks::kFixedUpdate;
    uint8_t marks_ = 0;
    // Slots in the engine's lists of Update, LateUpdate and FixedUpdate.
    int updateIndex_ = -1;
    int lateIndex_ = -1;
    int fixedIndex_ = -1;
    long createdFrame_ = 0;
    std::vector<std::shared_ptr<RoutineEntry>, small_blocks::Allocator<std::shared_ptr<RoutineEntry>>>
        routines_;
};

class GameObject : public EngineObject, private MirrorOwner {
public:
    // Created in the active scene, or in the parent's scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    explicit GameObject(std::string name);
    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    std::string name;
    std::string tag = "Untagged";
    // The physics world mirrors it (a collider or body on another layer is refiltered).
    Mirrored<int> layer{this, 0};
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static constexpr uint8_t kHooks = component_hooks::Of<T>();
        raw->Component::hooks_ = kHooks;
        static constexpr uint8_t kMarks = component_marks::Of<T>();
        raw->Component::marks_ = kMarks;
        marks_ |= kMarks;
        if constexpr ((kMarks & component_marks::kLayoutElement) != 0)
            if (!layoutElement_) layoutElement_ = raw;
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds over every loaded scene. Like the engine it imitates, only active objects are found.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    bool destroyQueued() const { return destroyQueued_; }

    // The interface layout's element on this object (its RectTransform): the first live
    // component marked as one, kept from the moment it is added so the layout finds it, awake
    // or not, without a search.
    Component* layoutElement() const { return layoutElement_; }
    // False when no component with any of `marks` was ever added here, so none is here now.
    bool MayHold(uint8_t marks) const { return (marks_ & marks) != 0; }
    // GetComponent for a marked kind, with no search on objects that never held one.
    template <typename T>
    T* GetMarked() const {
        static_assert(component_marks::Of<T>() != 0, "only marked kinds are found by mark");
        return MayHold(component_marks::Of<T>()) ? GetComponent<T>() : nullptr;
    }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    // Brings callbacks in line with the object's state: Awake/OnEnable when it becomes
    // live, OnDisable when it stops being live; parents first on the way up, children
    // first on the way down.
    void RefreshLive();
    bool WantsLive() const;
    void GoLive();
    void GoDark();
    // The layer changed: its components hear of it.
    void MirroredSettingChanged() override;

    Transform transform_;
    Scene* scene_ = nullptr;
    Component* layoutElement_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint8_t marks_ = 0;
    bool activeSelf_ = true;
    bool live_ = false;
    bool pendingBuild_ = false;
    bool destroyQueued_ = false;
    bool destroying_ = false;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

// Deferred to the end of the frame (or `delay` seconds of game time later).
void Destroy(GameObject* obj, float delay = 0.f);
void Destroy(Component* component);
// Object templates are factories: the function builds the object and its children.
struct Prefab {
    std::string name;
    std::function<GameObject*()> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};
GameObject* Instantiate(const Prefab& prefab, const Vector3& position = Vec3::zero,
                        const Quaternion& rotation = QuatMath::identity, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent);

// While a BuildScope lives, new objects hold back Awake and OnEnable until the
// outermost scope closes, so builders can set components' fields first, as a
// scene file would.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// Layer names, as the physics matrix and the game use them.
class LayerMask {
public:
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    static int GetMask(std::initializer_list<std::string_view> names);
};
