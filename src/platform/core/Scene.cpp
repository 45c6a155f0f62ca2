#include "platform/core/Scene.h"

#include <algorithm>
#include <array>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(std::move(name)));
    GameObject* obj = objects_.back().get();
    obj->scene_ = this;
    if (parent && parent->gameObject().scene() == this) {
        obj->transform_.parent_ = parent;
        parent->children_.push_back(&obj->transform_);
        parent->childrenMarked_ = false;
        ++parent->childrenEdits_;
    } else {
        AddRoot(&obj->transform_);
    }
    if (obj->transform_.parent_ && parent->gameObject().destroying_) {
        // Made by a destruction callback under an object on its way out (its own, most
        // often). It could never wake under a parent that no longer does, so it is made
        // already destroyed and goes with that parent; the caller still gets an object
        // to fill, not a null to trip over.
        Debug::LogError("GameObject::Create: \"" + obj->name + "\" is made under \"" +
                        parent->gameObject().name +
                        "\", which is being destroyed; it never wakes and goes with it");
        obj->destroying_ = true;
        obj->MarkDestroyed();
        Doom(obj);
        return obj;
    }
    Engine* engine = Engine::Current();
    if (engine && engine->building()) {
        obj->pendingBuild_ = true;
        engine->TrackPendingBuild(obj);
    } else {
        obj->RefreshLive();
    }
    return obj;
}

void Scene::AddRoot(Transform* t) {
    roots_.push_back(t);
}

void Scene::RemoveRoot(Transform* t) {
    std::erase(roots_, t);
}

void Scene::MoveTree(GameObject* obj, Scene& dest) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [obj](auto& p) { return p.get() == obj; });
    if (it != objects_.end()) {
        dest.objects_.push_back(std::move(*it));
        objects_.erase(it);
    }
    obj->scene_ = &dest;
    for (Transform* child : obj->transform().children()) MoveTree(&child->gameObject(), dest);
}

void Scene::Sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // Freed keeping the others' order: a destroyed parent's children were destroyed with it.
    // A few doomed objects are found by their addresses, which does not visit every object
    // of a crowded room; a crowd is found in one pass over all of them.
    constexpr size_t kFoundOneByOne = 16;
    std::vector<GameObject*>& wanted = sweepList_;
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    std::vector<std::unique_ptr<GameObject>>& doomed = doomed_;
    if (wanted.size() <= kFoundOneByOne) {
        // Freed in the scene's order, as a pass over all of them would: what a destructor
        // lets go of (a body leaving the physics world) goes in the same order.
        std::array<size_t, kFoundOneByOne> places;
        size_t found = 0;
        for (GameObject* obj : wanted) {
            auto it = std::find_if(objects_.begin(), objects_.end(), [obj](auto& p) { return p.get() == obj; });
            if (it != objects_.end() && (*it)->destroying_)
                places[found++] = static_cast<size_t>(it - objects_.begin());
        }
        std::sort(places.begin(), places.begin() + static_cast<long>(found));
        for (size_t i = 0; i < found; ++i) doomed.push_back(std::move(objects_[places[i]]));
    }
    if (doomed.size() != wanted.size()) {
        // Told of an object that is not (or not yet) doomed here: look at every one.
        for (auto& p : objects_)
            if (p && p->destroying_) doomed.push_back(std::move(p));
    }
    wanted.clear();
    std::erase_if(objects_, [](auto& p) { return !p; });
    doomed.clear();
}

// The scenes a game can load belong to its engine: a new engine (a test, a restart) starts
// with none, and never builds another engine's scenes.
void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    Engine* e = Engine::Current();
    if (!e) {
        Debug::LogError("Scene '" + name + "' couldn't be registered: no engine is running");
        return;
    }
    e->sceneBuilders_[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) {
    Engine* e = Engine::Current();
    return e && e->sceneBuilders_.count(name) > 0;
}

Event<Scene&>& SceneManager::sceneLoaded() {
    return Engine::Current()->sceneLoaded_;
}

void SceneManager::LoadScene(const std::string& name) {
    if (Engine* e = Engine::Current()) e->RequestLoad(name);
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Current()->activeScene();
}

void DontDestroyOnLoad(GameObject* obj) {
    Engine* e = Engine::Current();
    if (!e || !obj) return;
    if (obj->transform().parent()) {
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects: " + obj->name);
        return;
    }
    Scene* from = obj->scene();
    Scene& to = e->persistentScene();
    if (from == &to) return;
    from->RemoveRoot(&obj->transform());
    from->MoveTree(obj, to);
    to.AddRoot(&obj->transform());
}

// Lives here so the registry and the engine's load share one translation unit.
bool Engine::LoadSceneNow(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: no scene of that name is registered");
        return false;
    }
    SceneManager::Builder builder = it->second;
    MergePendingSystems();
    for (EngineSystem* s : ordered_) s->SceneUnloading(*active_);
    UnloadScenes({active_.get()});
    active_ = std::make_unique<Scene>(name);
    {
        BuildScope scope;
        builder(*active_);
        // Systems the builder brought in (navigation for its agents, say) see this scene too.
        MergePendingSystems();
        for (EngineSystem* s : ordered_) s->SceneBuilt(*active_);
    }
    for (EngineSystem* s : ordered_) s->SceneLoaded(*active_);
    Debug::Log("Loaded scene \"" + name + "\"");
    sceneLoaded_.Raise(*active_);
    return true;
}
