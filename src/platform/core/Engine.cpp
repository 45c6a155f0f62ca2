#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SmallBlocks.h"
#include "platform/core/Time.h"

Engine* Engine::current_ = nullptr;

namespace {
// Runs one hook over a list of components, asking the cache ahead for the components and
// their transforms. The length is taken once: components added meanwhile wait for the next
// frame, and removed ones leave null places.
template <typename Hook>
void RunHook(const std::vector<Component*>& list, Hook hook) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        PrefetchWalk(list, i, [](const Component& c) { return &c.transform(); });
        if (i + 2 < n)
            if (const Component* next = list[i + 2]; next && next->asksAhead()) next->Ahead();
        if (Component* c = list[i]) hook(*c);
    }
}
}  // namespace

void Engine::MakeCurrent() {
    current_ = this;
    Time::current_ = &clock_;
}

Engine::Engine() {
    MakeCurrent();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    active_ = std::make_unique<Scene>("Untitled");
    updateList_.reserve(1024);
    lateList_.reserve(256);
    fixedList_.reserve(256);
    // A frame that takes a crowd of coins away queues them without growing the queue.
    destroyQueue_.reserve(256);
}

Engine::~Engine() {
    MakeCurrent();
    // No frame will come to run what is queued, and what it refers to is about to go.
    mainThread_.Shutdown();
    // One teardown for both scenes, so an OnDestroy of either may make objects in the other.
    UnloadScenes({active_.get(), persistent_.get()});
    // After the scenes, so an OnDestroy may still hand a last write to the workers; before
    // the systems, which the jobs may be using.
    workers_.Shutdown();
    routines_.Clear();
    // Systems go last: components unregister from them while they are torn down.
    for (auto it = ordered_.rbegin(); it != ordered_.rend(); ++it) {
        for (auto& sys : systems_)
            if (sys.get() == *it) sys.reset();
    }
    systems_.clear();
    current_ = nullptr;
    Time::current_ = &Time::stopped_;
}

size_t Engine::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Engine::AddSystem(size_t slot, std::unique_ptr<EngineSystem> sys) {
    EngineSystem* raw = sys.get();
    if (slot >= systems_.size()) systems_.resize(slot + 1);
    systems_[slot] = std::move(sys);
    // A system made inside a frame (its first use in some hook) joins the hooks at the
    // start of the next frame, so no hook loop sees the list change under it.
    if (inFrame_) {
        pendingSystems_.push_back(raw);
        return;
    }
    ordered_.push_back(raw);
    SortSystems();
}

void Engine::SortSystems() {
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

void Engine::MergePendingSystems() {
    if (pendingSystems_.empty()) return;
    ordered_.insert(ordered_.end(), pendingSystems_.begin(), pendingSystems_.end());
    pendingSystems_.clear();
    SortSystems();
}

void Engine::StepFrames(int frames, float realDelta) {
    for (int i = 0; i < frames; ++i) Tick(realDelta);
}

void Engine::RunFor(double seconds, float realDelta) {
    double end = clock_.realtimeSinceStartup + seconds - 1e-9;
    while (clock_.realtimeSinceStartup < end) Tick(realDelta);
}

void Engine::Tick(float realDelta) {
    MakeCurrent();
    MergePendingSystems();
    inFrame_ = true;
    if (!(realDelta >= 0.f)) realDelta = 0.f;
    ++clock_.frameCount;
    clock_.unscaledDeltaTime = realDelta;
    clock_.unscaledTime += realDelta;
    clock_.realtimeSinceStartup += realDelta;
    const float dt = std::min(realDelta, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.deltaTime = dt;
    clock_.time += dt;

    for (EngineSystem* s : ordered_) s->BeginFrame();
    // With the input: what the workers finished is seen by this frame's Start and Update.
    // It counts as made during the frame, so objects a closure creates start next frame.
    mainThread_.Drain();

    RunStarts();
    FixedSteps();
    RunStarts();

    RunHook(updateList_, [](Component& c) { c.Update(); });
    for (EngineSystem* s : ordered_) s->Update(dt);

    routines_.ResumeFrameWaits();

    RunHook(lateList_, [](Component& c) { c.LateUpdate(); });
    for (EngineSystem* s : ordered_) s->LateUpdate(dt);
    for (EngineSystem* s : ordered_) s->Render();

    EndOfFrame();
    inFrame_ = false;
    MergePendingSystems();
}

void Engine::FixedSteps() {
    const float fixed = clock_.fixedDeltaTime;
    if (fixed <= 0.f) return;
    fixedAccumulator_ += clock_.deltaTime;
    int steps = 0;
    const float frameDelta = clock_.deltaTime;
    while (fixedAccumulator_ + 1e-7 >= fixed && steps < maxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixed;
        ++steps;
        clock_.fixedTime += fixed;
        clock_.inFixedTimeStep = true;
        clock_.deltaTime = fixed;
        routines_.OnFixedStepBegin();
        RunHook(fixedList_, [](Component& c) { c.FixedUpdate(); });
        routines_.ResumeFixedWaits();
        for (EngineSystem* s : ordered_) s->FixedStep(fixed);
        for (EngineSystem* s : ordered_) s->AfterFixedStep();
        clock_.inFixedTimeStep = false;
        clock_.deltaTime = frameDelta;
    }
    // A long hitch is dropped rather than replayed in a burst of steps.
    if (steps == maxFixedStepsPerFrame && fixedAccumulator_ > fixed) fixedAccumulator_ = 0.0;
}

void Engine::RunStarts() {
    if (startQueue_.empty()) return;
    const size_t n = startQueue_.size();
    // The queue's two buffers take turns, so neither is reallocated once warm.
    std::vector<Ref<Component>>& later = startLater_;
    later.clear();
    for (size_t i = 0; i < n; ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        if (c->createdFrame_ >= clock_.frameCount) {
            later.push_back(startQueue_[i]);
            continue;
        }
        c->inStartQueue_ = false;
        if (!c->enabledLive_ || c->started_) continue;
        c->started_ = true;
        c->Start();
        if (c->enabledLive_ && !c->inUpdateLists_ && c->alive()) JoinUpdateLists(c);
    }
    // Components queued by a Start above wait behind the ones held back.
    for (size_t i = n; i < startQueue_.size(); ++i) later.push_back(startQueue_[i]);
    startQueue_.swap(later);
    later.clear();
}

void Engine::OnComponentLive(Component* c) {
    if (!c->started_) {
        if (!c->inStartQueue_) {
            c->inStartQueue_ = true;
            startQueue_.push_back(Ref<Component>(c));
        }
        return;
    }
    if (c->inUpdateLists_) return;
    JoinUpdateLists(c);
}

void Engine::JoinUpdateLists(Component* c) {
    c->inUpdateLists_ = true;
    ++active_list_live_;
    if (c->hooks_ & component_hooks::kUpdate) {
        c->updateIndex_ = static_cast<int>(updateList_.size());
        updateList_.push_back(c);
    }
    if (c->hooks_ & component_hooks::kLateUpdate) {
        c->lateIndex_ = static_cast<int>(lateList_.size());
        lateList_.push_back(c);
    }
    if (c->hooks_ & component_hooks::kFixedUpdate) {
        c->fixedIndex_ = static_cast<int>(fixedList_.size());
        fixedList_.push_back(c);
    }
}

void Engine::OnComponentDark(Component* c) {
    if (!c->inUpdateLists_) return;
    c->inUpdateLists_ = false;
    if (c->updateIndex_ >= 0) updateList_[c->updateIndex_] = nullptr;
    if (c->lateIndex_ >= 0) lateList_[c->lateIndex_] = nullptr;
    if (c->fixedIndex_ >= 0) fixedList_[c->fixedIndex_] = nullptr;
    c->updateIndex_ = c->lateIndex_ = c->fixedIndex_ = -1;
    --active_list_live_;
    activeDirty_ = true;
}

namespace {
void CompactList(std::vector<Component*>& list, int Component::*index) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        Component* c = list[r];
        if (!c) continue;
        c->*index = static_cast<int>(w);
        list[w++] = c;
    }
    list.resize(w);
}
}  // namespace

void Engine::CompactActive() {
    if (!activeDirty_) return;
    activeDirty_ = false;
    CompactList(updateList_, &Component::updateIndex_);
    CompactList(lateList_, &Component::lateIndex_);
    CompactList(fixedList_, &Component::fixedIndex_);
}

void Engine::QueueDestroy(GameObject* obj, float delay) {
    if (delay > 0.f) {
        delayedDestroys_.push_back({Ref<GameObject>(obj), clock_.time + delay});
        return;
    }
    if (obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    destroyQueue_.push_back(Ref<GameObject>(obj));
}

void Engine::QueueDestroy(Component* c) {
    if (c->destroyQueued_) return;
    c->destroyQueued_ = true;
    componentDestroyQueue_.push_back(Ref<Component>(c));
}

namespace {
void MarkDestroying(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (Transform* c : obj->transform().children()) MarkDestroying(&c->gameObject(), out);
}
}  // namespace

void Engine::DestroyNow(GameObject* obj) {
    if (!obj || obj->destroying_) return;
    small_blocks::Scratch<GameObject*> scratch;
    std::vector<GameObject*>& tree = *scratch;
    MarkDestroying(obj, tree);
    for (GameObject* o : tree) o->destroying_ = true;
    // OnDisable, children first.
    if (obj->live_) obj->GoDark();
    // OnDestroy, children first, for components that woke.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->StopAllRoutines();
            if (c->awoken_ && c->alive()) c->OnDestroy();
            c->MarkDestroyed();
        }
        o->layoutElement_ = nullptr;
        o->MarkDestroyed();
    }
    if (Transform* p = obj->transform().parent()) {
        std::erase(p->children_, &obj->transform());
        ++p->childrenEdits_;
        obj->transform().parent_ = nullptr;
        obj->transform().MarkChanged(TransformObserver::kMoved | TransformObserver::kScaled |
                                     TransformObserver::kReparented);
    } else if (obj->scene_) {
        obj->scene_->RemoveRoot(&obj->transform());
    }
    for (GameObject* o : tree)
        if (o->scene_) o->scene_->Doom(o);
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c || !c->alive()) return;
    GameObject* obj = c->gameObject_;
    if (c->enabledLive_) {
        c->enabledLive_ = false;
        c->StopAllRoutines();
        OnComponentDark(c);
        c->OnDisable();
    }
    c->StopAllRoutines();
    if (c->awoken_) c->OnDestroy();
    c->MarkDestroyed();
    OnComponentDark(c);
    if (obj->layoutElement_ == c) {
        // Another element on the object, if any, takes its place.
        obj->layoutElement_ = nullptr;
        for (auto& other : obj->components_)
            if (other.get() != c && (other->marks_ & component_marks::kLayoutElement) && other->alive()) {
                obj->layoutElement_ = other.get();
                break;
            }
    }
    std::erase_if(obj->components_, [c](auto& p) { return p.get() == c; });
}

void Engine::EndOfFrame() {
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (d.obj && clock_.time >= d.at) QueueDestroy(d.obj.get(), 0.f);
        std::erase_if(delayedDestroys_,
                      [](const DelayedDestroy& d) { return !d.obj || d.obj->destroyQueued_; });
    }
    // A destroy may queue more; the index loop takes them in the same frame.
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i)
        if (Component* c = componentDestroyQueue_[i].get()) DestroyComponentNow(c);
    componentDestroyQueue_.clear();
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* o = destroyQueue_[i].get()) DestroyNow(o);
    destroyQueue_.clear();
    active_->Sweep();
    persistent_->Sweep();
    CompactActive();

    for (EngineSystem* s : ordered_) s->EndFrame();

    if (hasPendingLoad_) {
        hasPendingLoad_ = false;
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        LoadSceneNow(name);
        CompactActive();
    }
}

namespace {
// Rounds of objects making objects from OnDestroy that an unload follows: an enemy that
// drops a coin that leaves a sparkle takes three. More than this is taken for a loop.
constexpr int kUnloadRounds = 8;
}  // namespace

// An OnDestroy may make objects while its scene goes away: a dying enemy drops a coin
// whether the level ends or not. Such an object lands in a scene being unloaded (the
// active one is still the target) and gets the whole lifecycle, like any object made in
// the middle of play: Awake and OnEnable at once, then OnDisable and OnDestroy when the
// next round of the unload destroys it. Game code then needs no special case for scene
// changes, and an OnEnable that subscribed to something always meets the OnDisable that
// unsubscribes. The object never starts or updates: no frame runs before it goes. One
// moved out with DontDestroyOnLoad lives on.
void Engine::UnloadScenes(std::initializer_list<Scene*> scenes) {
    for (int round = 0;; ++round) {
        const Transform* left = nullptr;
        for (Scene* s : scenes)
            if (!left && !s->roots().empty()) left = s->roots().front();
        if (!left) break;
        if (round == kUnloadRounds) {
            std::string names;
            for (Scene* s : scenes) names += (names.empty() ? "\"" : ", \"") + s->name() + "\"";
            Debug::LogError("Unloading " + names + ": OnDestroy went on making objects for " +
                            std::to_string(kUnloadRounds) + " rounds (\"" + left->gameObject().name +
                            "\" among the last); objects made from now on are freed without waking");
            // What never woke has no OnDestroy to make more, so the rounds end.
            for (Scene* s : scenes) s->loaded = false;
        }
        for (Scene* s : scenes) {
            std::vector<Transform*> roots = s->roots();
            for (Transform* r : roots) DestroyNow(&r->gameObject());
        }
    }
    for (Scene* s : scenes) {
        s->loaded = false;
        s->Sweep();
    }
    CompactActive();
}

void Engine::EndBuild() {
    if (--buildDepth_ > 0) return;
    buildDepth_ = 0;
    std::vector<GameObject*> pending;
    pending.swap(pendingBuild_);
    std::vector<Ref<GameObject>> refs;
    refs.reserve(pending.size());
    for (GameObject* o : pending) {
        o->pendingBuild_ = false;
        refs.emplace_back(o);
    }
    // Creation order puts parents before their children, so Awake runs parent first.
    for (auto& r : refs)
        if (GameObject* o = r.get()) o->RefreshLive();
}

void Engine::SetApplicationPaused(bool paused) {
    for (Scene* s : loadedScenes()) {
        const size_t n = s->objects().size();
        for (size_t i = 0; i < n && i < s->objects().size(); ++i) {
            GameObject* o = s->objects()[i].get();
            for (size_t k = 0; k < o->components().size(); ++k) {
                Component* c = o->components()[k].get();
                if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
            }
        }
    }
}
