// Small navigation scenes for the nav tests: a floor whose top is at y = 0, walls and
// props as obstacles, and agents standing on it.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Core.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

struct NavBox {
    Vector3 center;
    Vector3 size;
    // True when p lies inside the box grown by margin on the ground plane.
    bool ContainsXZ(const Vector3& p, float margin = 0.f) const {
        return std::fabs(p.x - center.x) < size.x * 0.5f + margin &&
               std::fabs(p.z - center.z) < size.z * 0.5f + margin;
    }
};

class NavTest : public ::testing::Test {
public:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        Debug::SetConsole(false);
        Time::SetTimeScale(1.f);
    }
    void TearDown() override { Time::SetTimeScale(1.f); }

    NavMeshSystem& nav() { return engine.GetSystem<NavMeshSystem>(); }

    GameObject* Source(const char* name, NavMeshSourceKind kind, const Vector3& center, const Vector3& size,
                       float yawDegrees = 0.f, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform().SetPosition(center);
        go->transform().SetRotation(QuatMath::Euler(0.f, yawDegrees, 0.f));
        auto* s = go->AddComponent<NavMeshSource>();
        s->kind = kind;
        s->size = size;
        return go;
    }
    // A floor of the given extent on the ground plane, 0.5 thick, top at y = 0.
    GameObject* Floor(const Vector3& center, float sizeX, float sizeZ) {
        return Source("Floor", NavMeshSourceKind::Walkable, center + Vector3(0.f, -0.25f, 0.f),
                      Vector3(sizeX, 0.5f, sizeZ));
    }
    // An obstacle standing on the floor, 2 high.
    NavBox Wall(const Vector3& center, const Vector3& size) {
        Source("Wall", NavMeshSourceKind::Obstacle, center + Vector3(0.f, size.y * 0.5f, 0.f), size);
        return NavBox{center, size};
    }
    NavMeshAgent* Agent(const Vector3& at, float speed = 3.5f, const char* name = "Agent") {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* a = go->AddComponent<NavMeshAgent>();
        a->speed = speed;
        return a;
    }

    // Ticks frames until done() holds (checked after every frame) or seconds run out.
    // Returns the seconds it took, or a negative number on a timeout.
    float RunUntil(const std::function<bool()>& done, float seconds,
                   const std::function<void()>& eachFrame = nullptr) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 1; i <= frames; ++i) {
            engine.Tick(kFrame);
            if (eachFrame) eachFrame();
            if (done()) return static_cast<float>(i) * kFrame;
        }
        return -1.f;
    }
    void Run(float seconds, const std::function<void()>& eachFrame = nullptr) {
        RunUntil([] { return false; }, seconds, eachFrame);
    }

    static bool OnMesh(const Vector3& p, float tolerance = 0.15f) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, tolerance) && hit.distance <= tolerance;
    }
    static float Flat(const Vector3& a, const Vector3& b) {
        return glm::length(Vector2(a.x - b.x, a.z - b.z));
    }

    Engine engine;
};
