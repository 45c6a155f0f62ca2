// The lifecycle contract of components: what is called, in which order, when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

void Note(const std::string& who, const char* what) {
    if (g_calls) g_calls->push_back(who + "." + what);
}

class Probe : public Component {
public:
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    std::string id;
    std::function<void(Probe&)> onAwake, onStart, onUpdate;
    int updates = 0;
    void Awake() override {
        Note(id, "Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note(id, "OnEnable"); }
    void Start() override {
        Note(id, "Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        ++updates;
        Note(id, "Update");
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override { Note(id, "OnDisable"); }
    void OnDestroy() override { Note(id, "OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
public:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    Probe* Make(const std::string& id, Transform* parent = nullptr) {
        auto* go = GameObject::Create(id, parent);
        return go->AddComponent<Probe>(id);
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    Engine engine;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
    Probe* a = Make("a");
    EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update"}));
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Take(), (Calls{"a.Update"}));
    EXPECT_EQ(a->updates, 2);
}

TEST_F(LifecycleTest, BuildScopeHoldsAwakeUntilFieldsAreSet) {
    Probe* p = nullptr;
    {
        BuildScope scope;
        p = Make("b");
        p->id = "built";
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_EQ(Take(), (Calls{"built.Awake", "built.OnEnable"}));
}

// The cases of the lifecycle table: each drives a small scene and checks the calls.
struct Case {
    const char* name;
    std::function<void(LifecycleTest&, Engine&)> run;
    Calls expected;
};

TEST_F(LifecycleTest, CaseTable) {
    std::vector<Case> cases = {
        {"object created during Update starts next frame",
         [](LifecycleTest& t, Engine& e) {
             Probe* spawner = t.Make("s");
             bool spawned = false;
             spawner->onUpdate = [&t, &spawned](Probe&) {
                 if (!spawned) {
                     spawned = true;
                     t.Make("n");
                 }
             };
             e.Tick(1 / 60.f);
             t.Take();
             spawner->onUpdate = nullptr;
             e.Tick(1 / 60.f);
         },
         {"n.Start", "s.Update", "n.Update"}},
        {"deactivating a parent disables children first",
         [](LifecycleTest& t, Engine& e) {
             Probe* parent = t.Make("parent");
             t.Make("child", &parent->transform());
             e.Tick(1 / 60.f);
             t.Take();
             parent->gameObject().SetActive(false);
             e.Tick(1 / 60.f);
         },
         {"child.OnDisable", "parent.OnDisable"}},
        {"reactivating a parent enables parent first and keeps Start once",
         [](LifecycleTest& t, Engine& e) {
             Probe* parent = t.Make("parent");
             t.Make("child", &parent->transform());
             e.Tick(1 / 60.f);
             parent->gameObject().SetActive(false);
             t.Take();
             parent->gameObject().SetActive(true);
             e.Tick(1 / 60.f);
         },
         {"parent.OnEnable", "child.OnEnable", "parent.Update", "child.Update"}},
        {"destroyed in Awake: lives out the frame, then OnDisable and OnDestroy",
         [](LifecycleTest& t, Engine& e) {
             auto* go = GameObject::Create("d");
             auto* p = go->AddComponent<Probe>();
             p->id = "d";
             t.Take();
             auto* go2 = GameObject::Create("k");
             go2->SetActive(false);
             auto* k = go2->AddComponent<Probe>("k");
             k->onAwake = [](Probe& self) { Destroy(&self.gameObject()); };
             go2->SetActive(true);
             e.Tick(1 / 60.f);
         },
         {"k.Awake", "k.OnEnable", "d.Start", "k.Start", "d.Update", "k.Update", "k.OnDisable", "k.OnDestroy"}},
        {"enabling twice calls OnEnable once",
         [](LifecycleTest& t, Engine& e) {
             Probe* p = t.Make("e");
             p->SetEnabled(false);
             t.Take();
             p->SetEnabled(true);
             p->SetEnabled(true);
             e.Tick(1 / 60.f);
         },
         {"e.OnEnable", "e.Start", "e.Update"}},
        {"a component disabled before its first frame never starts",
         [](LifecycleTest& t, Engine& e) {
             Probe* p = t.Make("x");
             p->SetEnabled(false);
             t.Take();
             e.Tick(1 / 60.f);
         },
         {}},
        {"an inactive object wakes only when first activated",
         [](LifecycleTest& t, Engine& e) {
             auto* go = GameObject::Create("i");
             go->SetActive(false);
             go->AddComponent<Probe>()->id = "i";
             e.Tick(1 / 60.f);
             t.Take();
             go->SetActive(true);
         },
         {"i.Awake", "i.OnEnable"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case so one case's objects do not leak into the next.
        g_calls = &calls;
        calls.clear();
        {
            Engine local;
            c.run(*this, local);
            EXPECT_EQ(Take(), c.expected);
        }
        calls.clear();
    }
}

TEST_F(LifecycleTest, RefTestsFalseAfterDestructionAndDoubleDestroyIsHarmless) {
    Probe* p = Make("r");
    Ref<Probe> ref(p);
    Ref<GameObject> obj(&p->gameObject());
    EXPECT_TRUE(ref);
    Destroy(&p->gameObject());
    Destroy(&p->gameObject());
    EXPECT_TRUE(ref) << "destruction is deferred to the end of the frame";
    engine.Tick(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(obj);
    EXPECT_EQ(ref.get(), nullptr);
    Destroy(obj.get());  // null: harmless
    engine.Tick(1 / 60.f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Probe* p = Make("t");
    Ref<Probe> ref(p);
    Destroy(&p->gameObject(), 0.5f);
    engine.RunFor(0.4);
    EXPECT_TRUE(ref);
    engine.RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Probe* p = Make("c");
    Ref<Probe> ref(p);
    GameObject* go = &p->gameObject();
    Destroy(p);
    engine.Tick(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(GameObject::Find("c"), go);
}

TEST_F(LifecycleTest, InstantiateRunsThePrefabAndPlacesIt) {
    Prefab prefab{"coin", [] {
                      auto* go = GameObject::Create("coin");
                      go->tag = "Coin";
                      auto* p = go->AddComponent<Probe>();
                      p->id = "coin";
                      GameObject::Create("shine", &go->transform());
                      return go;
                  }};
    GameObject* a = Instantiate(prefab, Vector3(1, 2, 3));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Take(), (Calls{"coin.Awake", "coin.OnEnable"}));
    EXPECT_EQ(a->transform().position(), Vector3(1, 2, 3));
    EXPECT_EQ(a->transform().childCount(), 1);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin").size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
}

}  // namespace
