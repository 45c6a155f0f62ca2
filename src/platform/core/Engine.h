// The headless engine: owns scenes, systems and routines, and runs the frame.
#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/core/WorkerPool.h"

// A part of the engine layer that runs at fixed points of the frame (physics,
// navigation, tweens, audio, rendering). Lower `order` runs first.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterFixedStep() {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void SceneUnloading(Scene&) {}
    // After the scene's builder ran, before its objects wake (a navigation mesh is baked here).
    virtual void SceneBuilt(Scene&) {}
    // After the scene's objects woke.
    virtual void SceneLoaded(Scene&) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Main thread only: a worker's job captures the queue or pool it needs instead.
    static Engine* Current() { return current_; }

    // One frame of `realDelta` seconds of real time.
    void Tick(float realDelta);
    void StepFrames(int frames, float realDelta = 1.f / 60.f);
    void RunFor(double seconds, float realDelta = 1.f / 60.f);

    template <typename T>
    T& GetSystem() {
        const size_t slot = SystemSlot<T>();
        if (slot < systems_.size() && systems_[slot]) return static_cast<T&>(*systems_[slot]);
        auto sys = std::make_unique<T>();
        T& ref = *sys;
        AddSystem(slot, std::move(sys));
        return ref;
    }
    template <typename T>
    T* FindSystem() const {
        const size_t slot = SystemSlot<T>();
        return slot < systems_.size() ? static_cast<T*>(systems_[slot].get()) : nullptr;
    }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // The two scenes, as a list that costs nothing to make.
    std::array<Scene*, 2> loadedScenes() const { return {active_.get(), persistent_.get()}; }
    // The scene new objects go into (the one being built during a load).
    Scene& targetScene() { return *active_; }
    void RequestLoad(const std::string& name) {
        pendingLoad_ = name;
        hasPendingLoad_ = true;
    }
    // Loads at once; for tests and start-up.
    bool LoadSceneNow(const std::string& name);

    RoutineScheduler& routines() { return routines_; }
    // This engine's clock. Game code reads it through Time; the engine's owner (the app, a
    // test, a benchmark) may set its fixed step or longest frame here.
    GameClock& clock() { return clock_; }
    // The run-long controllers of this engine (see Services.h).
    Services& services() { return services_; }
    // Closures posted here from any thread run at the start of the next frame.
    MainThreadQueue& mainThread() { return mainThread_; }
    WorkerPool& workers() { return workers_; }
    // `job` on a worker, then `onMainThread` (given what the job returned, if anything) at
    // the start of a later frame. False if the engine is shutting down.
    template <typename Job, typename Done>
    bool RunInBackground(Job job, Done onMainThread) {
        return workers_.RunThenPost(mainThread_, std::move(job), std::move(onMainThread));
    }
    void SetApplicationPaused(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    int maxFixedStepsPerFrame = 5;

    // Bookkeeping called by the object model.
    void OnComponentLive(Component* c);
    void OnComponentDark(Component* c);
    void QueueDestroy(GameObject* obj, float delay);
    void QueueDestroy(Component* c);
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }
    void TrackPendingBuild(GameObject* obj) { pendingBuild_.push_back(obj); }
    size_t liveComponentCount() const { return active_list_live_; }
    // Components the frame calls each hook on: those that override it.
    size_t updateListSize() const { return updateList_.size(); }

private:
    void MakeCurrent();
    // Each system type gets a small number the first time any engine asks for it, so finding
    // a system is an index rather than a search: the overlay asks for one per arrow a frame.
    static size_t NextSystemSlot();
    template <typename T>
    static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }
    void AddSystem(size_t slot, std::unique_ptr<EngineSystem> sys);
    void SortSystems();
    void MergePendingSystems();
    void RunStarts();
    void FixedSteps();
    void EndOfFrame();
    void CompactActive();
    void JoinUpdateLists(Component* c);
    void UnloadScenes(std::initializer_list<Scene*> scenes);

    friend class SceneManager;
    static Engine* current_;
    // First member: destroyed last, after every scene (controllers unregister as they go).
    Services services_;
    GameClock clock_;
    std::map<std::string, std::function<void(Scene&)>> sceneBuilders_;
    Event<Scene&> sceneLoaded_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;  // by type slot
    std::vector<EngineSystem*> ordered_;
    std::vector<EngineSystem*> pendingSystems_;
    bool inFrame_ = false;
    RoutineScheduler routines_;

    // Started, enabled, on live objects, and overriding the hook; in the order they started.
    std::vector<Component*> updateList_;
    std::vector<Component*> lateList_;
    std::vector<Component*> fixedList_;
    size_t active_list_live_ = 0;
    bool activeDirty_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> startLater_;
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    int buildDepth_ = 0;
    std::vector<GameObject*> pendingBuild_;

    double fixedAccumulator_ = 0.0;
    std::string pendingLoad_;
    bool hasPendingLoad_ = false;
    bool quitRequested_ = false;

    // The workers post to the queue, so they go first (the destructor joins them anyway).
    MainThreadQueue mainThread_;
    WorkerPool workers_{WorkerPool::DefaultThreadCount()};
};

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (Scene* s : e->loadedScenes())
        for (auto& obj : s->objects()) {
            if (!includeInactive && !obj->activeInHierarchy()) continue;
            for (auto& c : obj->components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    return out;
}

template <typename T>
T* FindObjectOfType(bool includeInactive) {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    for (Scene* s : e->loadedScenes())
        for (auto& obj : s->objects()) {
            if (!includeInactive && !obj->activeInHierarchy()) continue;
            if (auto* t = obj->GetComponent<T>()) return t;
        }
    return nullptr;
}
