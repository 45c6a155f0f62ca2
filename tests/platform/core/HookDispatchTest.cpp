// The frame calls Update, LateUpdate and FixedUpdate only on components that override
// them; whatever a component overrides, it is called exactly as before: once per frame
// (or fixed step), in start order, never while disabled, again once re-enabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace {

std::vector<std::string> calls;

class OnlyUpdate : public Component {
public:
    void Update() override { calls.push_back(name() + ".Update"); }
};
class OnlyLate : public Component {
public:
    void LateUpdate() override { calls.push_back(name() + ".LateUpdate"); }
};
class OnlyFixed : public Component {
public:
    void FixedUpdate() override { calls.push_back(name() + ".FixedUpdate"); }
};
// Inherits its Update from a game base class, and hides its LateUpdate from view.
class DerivedUpdate : public OnlyUpdate {};
class PrivateLate : public Component {
    void LateUpdate() override { calls.push_back(name() + ".LateUpdate"); }
};
class NoHooks : public Component {
public:
    void Start() override { calls.push_back(name() + ".Start"); }
};

TEST(HookDispatchTest, EachHookReachesExactlyTheComponentsThatOverrideIt) {
    calls.clear();
    Engine engine;
    engine.clock().fixedDeltaTime = 1.f / 60.f;
    GameObject::Create("U")->AddComponent<OnlyUpdate>();
    GameObject::Create("L")->AddComponent<OnlyLate>();
    GameObject::Create("F")->AddComponent<OnlyFixed>();
    GameObject::Create("D")->AddComponent<DerivedUpdate>();
    GameObject::Create("P")->AddComponent<PrivateLate>();
    GameObject::Create("N")->AddComponent<NoHooks>();
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"N.Start", "F.FixedUpdate", "U.Update", "D.Update",
                                               "L.LateUpdate", "P.LateUpdate"}));
    EXPECT_EQ(engine.liveComponentCount(), 6u) << "every started component counts as live";
    EXPECT_EQ(engine.updateListSize(), 2u) << "only the two with an Update are called for it";
}

TEST(HookDispatchTest, DisabledAndReEnabledComponentsLeaveAndRejoinOnlyTheirHook) {
    calls.clear();
    Engine engine;
    engine.clock().fixedDeltaTime = 1.f / 60.f;
    auto* late = GameObject::Create("L")->AddComponent<OnlyLate>();
    GameObject* fixedObject = GameObject::Create("F");
    fixedObject->AddComponent<OnlyFixed>();
    GameObject::Create("U")->AddComponent<OnlyUpdate>();
    engine.Tick(1.f / 60.f);
    calls.clear();

    late->SetEnabled(false);
    fixedObject->SetActive(false);
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"U.Update"}));

    calls.clear();
    late->SetEnabled(true);
    fixedObject->SetActive(true);
    engine.Tick(1.f / 60.f);
    // Back in, they come after the one that never left.
    EXPECT_EQ(calls, (std::vector<std::string>{"F.FixedUpdate", "U.Update", "L.LateUpdate"}));

    // Destroyed, it runs to the end of the frame and is gone from the next.
    calls.clear();
    Destroy(late);
    engine.Tick(1.f / 60.f);
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"F.FixedUpdate", "U.Update", "L.LateUpdate", "F.FixedUpdate",
                                               "U.Update"}));
}

}  // namespace
