// The lifecycle contract of components: what is called, in which order, when.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace {

// Runs small scenes through an engine and compares the strings logged by a probe component with
// exact expected sequences, so a changed order fails as surely as a missing call. A probe appends
// "id.Callback" to whatever list `g_calls` points at, then runs an optional hook through which a
// test creates, destroys or disables objects in mid-callback. The fixture tests read that log with
// Take() while their engine is alive. The second table gives each case its own engine, can read
// the log after that engine has ended, and uses Forget() to set early calls aside for a balance
// check over the whole log.
std::vector<std::string>* g_calls = nullptr;

// With no list set the call is dropped, so a probe that outlives its test's log can still run its
// callbacks.
void Note(const std::string& who, const char* what) {
    if (g_calls) g_calls->push_back(who + "." + what);
}

// Logs first and runs the hook second, so whatever a hook creates appears in the log after the
// callback that created it. The id is read at each call: renaming a probe changes how its later
// calls are logged, not the earlier ones.
class Probe : public Component {
public:
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    std::string id;
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;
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
    // Leaves no entry in the log, so expected sequences show LateUpdate only through what its hook
    // does.
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { Note(id, "OnDisable"); }
    void OnDestroy() override {
        Note(id, "OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

class LifecycleTest : public ::testing::Test {
public:
    void SetUp() override { g_calls = &calls; }
    // Must happen before the fixture is destroyed. `calls` is declared after `engine` and so dies
    // first; the engine's own end then still runs OnDisable and OnDestroy on living probes, which
    // would write into a dead vector if the pointer were left set.
    void TearDown() override { g_calls = nullptr; }
    // On an active object outside a BuildScope, Awake and OnEnable have already run when this
    // returns. Hooks for Start and later can be set on the result, but an `onAwake` set there
    // comes too late.
    Probe* Make(const std::string& id, Transform* parent = nullptr) {
        auto* go = GameObject::Create(id, parent);
        return go->AddComponent<Probe>(id);
    }
    // Empties the vector in place, so `g_calls` stays valid and the next Take() returns only what
    // was logged since this one.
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
        // The new id shows in the expected "built.Awake"; had Awake run inside Make(), the log
        // would hold "b.Awake" instead.
        p->id = "built";
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_EQ(Take(), (Calls{"built.Awake", "built.OnEnable"}));
}

// The cases of the lifecycle table: each drives a small scene and checks the calls.
struct Case {
    const char* name;
    std::function<void(LifecycleTest&, Engine&)> run;
    // What the log must hold since the last Take() inside `run`, or since the start of the case if
    // there was none.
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
             // The first frame's log, with n's Awake and OnEnable, has been dropped by now.
             // Clearing the hook also lets go of a lambda that refers to the local `spawned`. The
             // second frame then shows n.Start ahead of s.Update: pending Starts run before the
             // frame's Updates.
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
             // The frame adds nothing to the expected list, which shows that inactive objects get
             // no Update.
             e.Tick(1 / 60.f);
         },
         {"child.OnDisable", "parent.OnDisable"}},
        {"reactivating a parent enables parent first and keeps Start once",
         [](LifecycleTest& t, Engine& e) {
             Probe* parent = t.Make("parent");
             t.Make("child", &parent->transform());
             e.Tick(1 / 60.f);
             parent->gameObject().SetActive(false);
             // Taken after the deactivation, so the two OnDisable calls are dropped along with the
             // first frame, and the log begins at the reactivation.
             t.Take();
             parent->gameObject().SetActive(true);
             e.Tick(1 / 60.f);
         },
         {"parent.OnEnable", "child.OnEnable", "parent.Update", "child.Update"}},
        {"destroyed in Awake: lives out the frame, then OnDisable and OnDestroy",
         [](LifecycleTest& t, Engine& e) {
             auto* go = GameObject::Create("d");
             // Wakes at once under the default id, so "p.Awake" and "p.OnEnable" are logged and
             // then dropped by Take(). From the rename on it is "d", a bystander that shows where
             // k's calls fall within the frame.
             auto* p = go->AddComponent<Probe>();
             p->id = "d";
             t.Take();
             auto* go2 = GameObject::Create("k");
             // Made inactive so that AddComponent does not wake the probe: this leaves time to set
             // `onAwake` before SetActive(true) triggers it.
             go2->SetActive(false);
             auto* k = go2->AddComponent<Probe>("k");
             k->onAwake = [](Probe& self) { Destroy(&self.gameObject()); };
             go2->SetActive(true);
             e.Tick(1 / 60.f);
         },
         {"k.Awake", "k.OnEnable", "d.Start", "k.Start", "d.Update", "k.Update", "k.OnDisable",
          "k.OnDestroy"}},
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
             // The object is inactive, so the probe has not woken yet and the id set after
             // AddComponent is the one its Awake logs.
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
            // The log is compared while this engine still lives. Its end then logs the teardown of
            // the remaining probes into `calls`, and the clear after the block drops those
            // entries.
            Engine local;
            c.run(*this, local);
            EXPECT_EQ(Take(), c.expected);
        }
        calls.clear();
    }
}

// ---------------------------------------------------------------- through the engine's end

// The calls before the last Forget(); with the rest, they make a case's whole log.
Calls* g_history = nullptr;

// Moves the log so far into the history instead of discarding it: `expected` can then start at the
// interesting moment while the balance check still sees every Awake and OnEnable. Does nothing
// unless both lists are set.
void Forget() {
    if (!g_calls || !g_history) return;
    g_history->insert(g_history->end(), g_calls->begin(), g_calls->end());
    g_calls->clear();
}

// A free function, so that hooks and prefab builders can make probes without the fixture.
Probe* Spawn(const std::string& id, Transform* parent = nullptr) {
    return GameObject::Create(id, parent)->AddComponent<Probe>(id);
}

// Every component that woke is destroyed, and every OnEnable meets an OnDisable: what an
// OnEnable subscribed to is always given back.
void ExpectBalanced(const Calls& all) {
    std::map<std::string, std::map<std::string, int>> count;
    for (const std::string& call : all) {
        // Splits at the last dot, so an id may hold dots itself: "a.b.Awake" counts as "Awake" of
        // "a.b".
        const size_t dot = call.rfind('.');
        ++count[call.substr(0, dot)][call.substr(dot + 1)];
    }
    for (auto& [who, n] : count) {
        // A missing name counts as zero. An id with neither call passes, such as "queue", which a
        // case logs by hand, and two objects sharing an id are counted together.
        EXPECT_EQ(n["Awake"], n["OnDestroy"]) << who;
        EXPECT_EQ(n["OnEnable"], n["OnDisable"]) << who;
    }
}

// An OnDestroy that makes the next of a chain of objects, each doing the same.
void MakeTheNext(Probe& self) {
    // Takes the number after the first letter and adds one: "r4" makes "r5". The new probe gets
    // this same function as its hook, so the chain has no end of its own. An id without a number
    // after its first character would make std::stoi throw.
    Spawn("r" + std::to_string(std::stoi(self.id.substr(1)) + 1))->onDestroy = MakeTheNext;
}

struct EngineCase {
    const char* name;
    std::function<void(Engine&)> run;
    Calls expected;               // the calls after the last Forget()
    bool readAfterEnd = false;    // the engine's own end is part of `expected`
    const char* error = nullptr;  // a fragment an error of the log must hold; else no error
};

// Each case runs an engine of its own, to its end: whatever a case does, the whole log
// must be balanced, the objects made while scenes are unloaded included.
TEST(LifecycleOrderTest, CaseTable) {
    const std::vector<EngineCase> cases = {
        {"a hierarchy built at once wakes parent first; the end takes it down children first",
         [](Engine&) {
             // No frame is run, so there is no Start or Update in the log; the probes woke all the
             // same, and so are disabled and destroyed at the end.
             Instantiate(Prefab{"abc", [] {
                                    Probe* a = Spawn("a");
                                    Probe* b = Spawn("b", &a->transform());
                                    Spawn("c", &b->transform());
                                    return &a->gameObject();
                                }});
         },
         {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable", "c.OnDisable",
          "b.OnDisable", "a.OnDisable", "c.OnDestroy", "b.OnDestroy", "a.OnDestroy"},
         true},
        {"destroying a parent: OnDisable children first, then OnDestroy children first",
         [](Engine& e) {
             Probe* a = Spawn("a");
             Probe* b = Spawn("b", &a->transform());
             Spawn("c", &b->transform());
             e.Tick(1 / 60.f);
             Forget();
             // Only marks the object: the three Updates of the next frame still run before the
             // hierarchy is taken down.
             Destroy(&a->gameObject());
             e.Tick(1 / 60.f);
         },
         {"a.Update", "b.Update", "c.Update", "c.OnDisable", "b.OnDisable", "a.OnDisable", "c.OnDestroy",
          "b.OnDestroy", "a.OnDestroy"}},
        {"the end takes the active scene down before the run-long objects",
         [](Engine& e) {
             // Created first yet destroyed last, so it is DontDestroyOnLoad, not the order of
             // creation, that puts it after "level".
             DontDestroyOnLoad(&Spawn("keeper")->gameObject());
             Spawn("level");
             e.Tick(1 / 60.f);
             Forget();
         },
         {"level.OnDisable", "level.OnDestroy", "keeper.OnDisable", "keeper.OnDestroy"},
         true},
        {"an object made in Start starts next frame",
         [](Engine& e) {
             // The hook can be set after Spawn() because Start waits for the first frame. There n
             // wakes inside s.Start, but it gets neither Start nor Update until the second frame.
             Spawn("s")->onStart = [](Probe&) { Spawn("n"); };
             e.StepFrames(2);
         },
         {"s.Awake", "s.OnEnable", "s.Start", "n.Awake", "n.OnEnable", "s.Update", "n.Start", "s.Update",
          "n.Update"}},
        {"an object made in LateUpdate starts next frame",
         [](Engine& e) {
             Spawn("s")->onLateUpdate = [](Probe&) {
                 // Limits the hook to the first frame; without it the second frame would make
                 // another "n" and add its Awake and OnEnable to the log.
                 if (Time::frameCount() == 1) Spawn("n");
             };
             e.StepFrames(2);
         },
         {"s.Awake", "s.OnEnable", "s.Start", "s.Update", "n.Awake", "n.OnEnable", "n.Start", "s.Update",
          "n.Update"}},
        {"a main-thread closure runs before the frame's Start; what it makes starts next frame",
         [](Engine& e) {
             Spawn("s");
             e.mainThread().Post([] {
                 // Logged by hand to mark the closure's place in the frame. n is made before
                 // s.Start, yet its own Start still waits for the next frame.
                 Note("queue", "closure");
                 Spawn("n");
             });
             e.StepFrames(2);
         },
         {"s.Awake", "s.OnEnable", "queue.closure", "n.Awake", "n.OnEnable", "s.Start", "s.Update", "n.Start",
          "s.Update", "n.Update"}},
        {"an object made in OnDestroy during a scene load wakes and goes with the old scene",
         [](Engine& e) {
             SceneManager::RegisterScene(
                 "LifecycleOld", [](Scene&) { Spawn("d")->onDestroy = [](Probe&) { Spawn("coin"); }; });
             SceneManager::RegisterScene("LifecycleNew", [](Scene&) {});
             e.LoadSceneNow("LifecycleOld");
             e.Tick(1 / 60.f);
             Forget();
             // Does not switch at once: d gets one more Update in the first of the two frames, and
             // is then taken down. The coin has no Start, as it goes with the old scene before
             // another frame reaches it.
             SceneManager::LoadScene("LifecycleNew");
             e.StepFrames(2);
         },
         {"d.Update", "d.OnDisable", "d.OnDestroy", "coin.Awake", "coin.OnEnable", "coin.OnDisable",
          "coin.OnDestroy"}},
        {"an object made in OnDestroy during a scene load and kept with DontDestroyOnLoad lives on",
         [](Engine& e) {
             SceneManager::RegisterScene("LifecycleOld", [](Scene&) {
                 Spawn("d")->onDestroy = [](Probe&) { DontDestroyOnLoad(&Spawn("keep")->gameObject()); };
             });
             SceneManager::RegisterScene("LifecycleNew", [](Scene&) {});
             e.LoadSceneNow("LifecycleOld");
             e.Tick(1 / 60.f);
             Forget();
             // The first frame ends the old scene and the second gives "keep" its Start and
             // Update. Its OnDisable and OnDestroy come at the engine's end, after `got` was
             // copied, so only the balance check sees them.
             SceneManager::LoadScene("LifecycleNew");
             e.StepFrames(2);
         },
         {"d.Update", "d.OnDisable", "d.OnDestroy", "keep.Awake", "keep.OnEnable", "keep.Start",
          "keep.Update"}},
        {"at the end, an object made in OnDestroy of the active scene wakes and goes",
         [](Engine& e) {
             Spawn("d")->onDestroy = [](Probe&) { Spawn("coin"); };
             e.Tick(1 / 60.f);
             Forget();
         },
         {"d.OnDisable", "d.OnDestroy", "coin.Awake", "coin.OnEnable", "coin.OnDisable", "coin.OnDestroy"},
         true},
        {"at the end, an object made in OnDestroy of a run-long object wakes and goes",
         [](Engine& e) {
             Probe* d = Spawn("d");
             d->onDestroy = [](Probe&) { Spawn("coin"); };
             // Only d is marked as run-long; the coin it makes while the run-long objects are
             // being taken down must still be destroyed before the engine is gone.
             DontDestroyOnLoad(&d->gameObject());
             e.Tick(1 / 60.f);
             Forget();
         },
         {"d.OnDisable", "d.OnDestroy", "coin.Awake", "coin.OnEnable", "coin.OnDisable", "coin.OnDestroy"},
         true},
        {"a child made in OnDestroy under its own object never wakes and goes with it",
         [](Engine& e) {
             Probe* d = Spawn("d");
             // The spark's parent is the object being destroyed. No call of the spark reaches the
             // log; the case expects an error naming both objects instead.
             d->onDestroy = [](Probe& self) { Spawn("spark", &self.transform()); };
             e.Tick(1 / 60.f);
             Forget();
             Destroy(&d->gameObject());
             e.Tick(1 / 60.f);
             EXPECT_EQ(e.activeScene().objectCount(), 0u) << "nothing is left under a freed parent";
         },
         {"d.Update", "d.OnDisable", "d.OnDestroy"},
         false,
         "\"spark\" is made under \"d\", which is being destroyed"},
        {"objects that make the next from OnDestroy without end: the unload stops waking them",
         [](Engine& e) {
             Spawn("r0")->onDestroy = MakeTheNext;
             e.Tick(1 / 60.f);
             Forget();
         },
         [] {
             // r0 woke before the end; r1 to r8 are made in its rounds; r9, made after
             // them, never wakes.
             Calls calls = {"r0.OnDisable", "r0.OnDestroy"};
             // Gives r1.Awake, r1.OnEnable, r1.OnDisable, r1.OnDestroy, then the same for r2 up to
             // r8: with r0's two calls, 2 + 8 * 4 = 34 entries.
             for (int i = 1; i <= 8; ++i)
                 for (const char* what : {"Awake", "OnEnable", "OnDisable", "OnDestroy"})
                     calls.push_back("r" + std::to_string(i) + "." + what);
             return calls;
         }(),
         true, "went on making objects for 8 rounds"},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the engine's block, as is the log capture, so that both outlive the
        // engine and receive what its end logs.
        Calls calls, history;
        g_calls = &calls;
        g_history = &history;
        LogCapture logs;
        Calls got;
        {
            Engine engine;
            c.run(engine);
            // A copy, not a Take(): `calls` keeps its entries and goes on growing during the
            // engine's end, so that the history plus `calls` is the whole log.
            if (!c.readAfterEnd) got = calls;
        }
        if (c.readAfterEnd) got = calls;
        EXPECT_EQ(got, c.expected);
        history.insert(history.end(), calls.begin(), calls.end());
        ExpectBalanced(history);
        if (c.error) {
            EXPECT_TRUE(logs.Contains(LogLevel::Error, c.error));
        } else {
            for (const LogLine& line : logs.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        }
        // Both lists are locals of this iteration, so the pointers must not outlast it.
        g_calls = nullptr;
        g_history = nullptr;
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
    // The log is not taken in this test, so the count covers the probe's whole life, both early
    // Destroy calls included.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.OnDestroy"), 1);
}

TEST_F(LifecycleTest, RefsToTheDeadStayFalseWhileNewObjectsTakeTheirPlaces) {
    // Many generations of objects made and destroyed in turn, each new one likely in a
    // place a dead one had: every reference to the dead stays false, to the living true.
    std::vector<Ref<GameObject>> dead;
    for (int round = 0; round < 3; ++round) {
        std::vector<Ref<GameObject>> living;
        for (int i = 0; i < 300; ++i) living.emplace_back(GameObject::Create("o"));
        // Checked after the 300 new objects exist, since a reused place could only make an old
        // reference look alive from then on. The first round has no dead yet; the last checks 600.
        for (const auto& r : dead) EXPECT_FALSE(r);
        for (const auto& r : living) ASSERT_TRUE(r);
        for (const auto& r : living) Destroy(r.get());
        engine.Tick(1 / 60.f);
        // Copies references that already test false, so the later checks also cover copies made
        // after the death.
        dead.insert(dead.end(), living.begin(), living.end());
    }
    for (const auto& r : dead) EXPECT_FALSE(r);
    // A copy is a reference of its own to the same object.
    GameObject* kept = GameObject::Create("kept");
    Ref<GameObject> a(kept);
    Ref<GameObject> b = a;
    EXPECT_EQ(b.get(), kept);
    Destroy(kept);
    engine.Tick(1 / 60.f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Probe* p = Make("t");
    Ref<Probe> ref(p);
    Destroy(&p->gameObject(), 0.5f);
    // Stops at 0.4 s, and the next run reaches 0.6 s. That leaves 0.1 s on both sides of the 0.5 s
    // delay, so the test does not depend on the exact frame in which it runs out.
    engine.RunFor(0.4);
    EXPECT_TRUE(ref);
    engine.RunFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Probe* p = Make("c");
    Ref<Probe> ref(p);
    // Fetched while the probe is alive, as `p` must not be used once the frame has destroyed it.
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
                      // Set after AddComponent, yet the log reads "coin.Awake" and not "p.Awake":
                      // Instantiate holds the wake-up until the builder has returned.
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
