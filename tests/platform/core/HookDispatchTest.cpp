// The frame calls Update, LateUpdate and FixedUpdate only on components that override
// them; whatever a component overrides, it is called exactly as before: once per frame
// (or fixed step), in start order, never while disabled, again once re-enabled.
#include <gtest/gtest.h>

#include <algorithm>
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
// Asks the cache ahead for what its Update reads.
class AskingUpdate : public OnlyUpdate {
public:
    void Ahead() const override { calls.push_back(name() + ".Ahead"); }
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

TEST(HookDispatchTest, OnlyComponentsThatAskAheadAreAskedAndEachBeforeItsOwnHook) {
    calls.clear();
    Engine engine;
    const std::vector<std::string> asking{"A1", "A3", "A4", "A6"};
    for (int i = 0; i < 7; ++i) {
        const std::string name = (i == 1 || i == 3 || i == 4 || i == 6 ? "A" : "U") + std::to_string(i);
        GameObject* go = GameObject::Create(name);
        if (name[0] == 'A')
            go->AddComponent<AskingUpdate>();
        else
            go->AddComponent<OnlyUpdate>();
    }
    engine.Tick(1.f / 60.f);
    calls.clear();
    engine.Tick(1.f / 60.f);
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    int asked = 0;
    for (const std::string& call : calls) {
        if (call.ends_with(".Ahead")) {
            ++asked;
            const std::string name = call.substr(0, call.find('.'));
            EXPECT_NE(std::find(asking.begin(), asking.end(), name), asking.end()) << call;
            EXPECT_LT(at(call), at(name + ".Update")) << "asked after its own hook: " << call;
        }
    }
    // Those far enough into the walk are asked; the first two places never are.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.ends_with(".Update"); }),
              7);
}

}  // namespace
