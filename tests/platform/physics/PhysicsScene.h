// Small scenes for the physics tests: a floor, bodies, and a component that records
// every contact callback its object receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace physics_test {

// Records "CollisionEnter Floor", "TriggerExit Zone", ... in arrival order.
class ContactLog : public Component {
public:
    std::vector<std::string> events;
    Collision lastEnter;
    std::vector<ContactPoint> lastEnterContacts;
    std::function<void(const Collision&)> onCollisionEnter;
    std::function<void(Collider&)> onTriggerEnter;

    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c.gameObject->name);
        lastEnter = c;
        lastEnterContacts.assign(c.contacts.begin(), c.contacts.end());
        lastEnter.contacts = {};
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.gameObject->name); }
    void OnTriggerEnter(Collider& other) override {
        Note("TriggerEnter", other.gameObject().name);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other.gameObject().name); }

    int Count(std::string_view event) const {
        int n = 0;
        for (auto& e : events)
            if (e == event) ++n;
        return n;
    }
    // The events with repeats in a row folded into one: Enter, Stay, Exit.
    std::vector<std::string> Runs() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (out.empty() || out.back() != e) out.push_back(e);
        return out;
    }

private:
    void Note(const char* what, const std::string& other) {
        events.push_back(std::string(what) + " " + other);
    }
};

// Moves a body by MovePosition at a fixed velocity, every physics step.
class Mover : public Component {
public:
    Vector3 velocity{0.f};
    void FixedUpdate() override {
        if (auto* rb = GetComponent<Rigidbody>())
            rb->MovePosition(rb->position() + velocity * Time::fixedDeltaTime());
    }
};

inline GameObject* MakeBox(const std::string& name, const Vector3& pos, const Vector3& size,
                           Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// A static floor whose top is at y = 0.
inline GameObject* MakeFloor(float halfSize = 50.f, const std::string& name = "Floor") {
    return MakeBox(name, {0.f, -0.5f, 0.f}, {halfSize * 2.f, 1.f, halfSize * 2.f});
}

inline GameObject* MakeBall(const std::string& name, const Vector3& pos, float radius = 0.5f,
                            Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetPosition(pos);
    go->AddComponent<SphereCollider>()->radius = radius;
    go->AddComponent<Rigidbody>();
    return go;
}

class PhysicsTest : public ::testing::Test {
protected:
    // Exactly `n` physics steps, one per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(Time::fixedDeltaTime());
    }
    PhysicsWorld& world() { return engine.GetSystem<PhysicsWorld>(); }

    Engine engine;
};

}  // namespace physics_test
