// Scenes own their objects; the SceneManager loads them by name from registered builders.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class Scene {
public:
    // Room to free a crowd of objects in one sweep without growing the list.
    explicit Scene(std::string name) : name_(std::move(name)) {
        doomed_.reserve(256);
        sweepList_.reserve(256);
    }
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    const std::vector<Transform*>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }
    // Set on the scene whose objects receive callbacks (not while it is being torn down).
    bool loaded = true;

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject* obj);
    void AddRoot(Transform* t);
    void RemoveRoot(Transform* t);
    // Moves an object and its subtree into `dest` (keeps it alive across a scene change).
    void MoveTree(GameObject* obj, Scene& dest);
    // Frees objects whose destruction has run.
    void Sweep();
    // An object of this scene whose destruction has run, for the next sweep.
    void Doom(GameObject* obj) {
        sweepList_.push_back(obj);
        needsSweep_ = true;
    }

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Transform*> roots_;
    bool needsSweep_ = false;
    std::vector<std::unique_ptr<GameObject>> doomed_;  // kept, so a sweep allocates nothing
    std::vector<GameObject*> sweepList_;               // what Doom was told, in any order
};

// Moves a root object and its children into the run-long scene.
void DontDestroyOnLoad(GameObject* obj);

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    // Loads at the end of the current frame; the last request of a frame wins.
    static void LoadScene(const std::string& name);
    static Scene& GetActiveScene();
    static std::string activeSceneName() { return GetActiveScene().name(); }
    // Raised after a scene's builder ran and its objects woke (the running engine's event).
    static Event<Scene&>& sceneLoaded();
};

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <typename T>
T* FindObjectOfType(bool includeInactive = false);
