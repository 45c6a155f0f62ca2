// What there is to draw: every enabled camera, light and mesh renderer of the running
// engine, in the order they were enabled. Components join in OnEnable and leave in
// OnDisable; a renderer walks these lists each frame.
#pragma once

#include <vector>

#include "platform/core/Engine.h"

class Camera;
class Light;
class MeshRenderer;

class RenderWorld : public EngineSystem {
public:
    int order() const override { return 100; }

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }

    // The running engine's world, made on first use; null without an engine.
    static RenderWorld* Current();
    // The running engine's world only if it exists already (for components leaving it).
    static RenderWorld* Existing();

    void Add(Camera* c) { Add(cameras_, c); }
    void Remove(Camera* c) { Remove(cameras_, c); }
    void Add(Light* l) { Add(lights_, l); }
    void Remove(Light* l) { Remove(lights_, l); }
    void Add(MeshRenderer* r) { Add(renderers_, r); }
    void Remove(MeshRenderer* r) { Remove(renderers_, r); }

private:
    template <typename T>
    static void Add(std::vector<T*>& list, T* item) {
        for (T* t : list)
            if (t == item) return;
        list.push_back(item);
    }
    template <typename T>
    static void Remove(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }

    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
};
