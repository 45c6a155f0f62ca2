// Scenes, run-long objects, finds, transforms, events and random ranges.
#include <gtest/gtest.h>

#include "platform/core/Core.h"

namespace {

class Counter : public Component {
public:
    // Shared by all instances, so the count outlives the destroyed components. A test has to zero
    // it before relying on it.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

TEST(SceneTest, LoadSceneAtEndOfFrameKeepsRunLongObjects) {
    Engine engine;
    Counter::destroyed = 0;
    SceneManager::RegisterScene("First",
                                [](Scene&) { GameObject::Create("level")->AddComponent<Counter>(); });
    SceneManager::RegisterScene("Second", [](Scene&) { GameObject::Create("other"); });
    // Loads at once, whereas LoadScene below only asks for a load that happens at the end of the
    // frame.
    ASSERT_TRUE(engine.LoadSceneNow("First"));
    auto* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Counter>();
    DontDestroyOnLoad(keeper);
    // Tested after the load to see whether the keeper is still alive.
    Ref<GameObject> keep(keeper);

    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::activeSceneName(), "First") << "the load waits for the end of the frame";
    engine.Tick(1 / 60.f);
    EXPECT_EQ(SceneManager::activeSceneName(), "Second");
    // Both "level" and "keeper" carry a Counter, so exactly 1 means the old scene's object went
    // and the run-long one did not.
    EXPECT_EQ(Counter::destroyed, 1);
    EXPECT_TRUE(keep);
    EXPECT_EQ(GameObject::Find("level"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("other"), nullptr);
}

// Objects destroyed in one frame are freed at its end in the scene's order, whatever order
// they were destroyed in and however many there are; the others stay, in their order.
class FreedOrder : public Component {
public:
    static inline std::vector<std::string> freed;
    // Recorded in the destructor, not in OnDestroy, because the test is about when memory is
    // freed. The owning object's name must still be readable while its components are being
    // destroyed.
    ~FreedOrder() override { freed.push_back(gameObject().name); }
};

TEST(SceneTest, ObjectsDestroyedInAFrameAreFreedInTheScenesOrder) {
    // With 4 objects, o1 to o3 are freed and o0 stays; with 40, 30 are freed and 10 stay. The same
    // order must hold for a few and for many.
    for (int crowd : {4, 40}) {
        Engine engine;
        // The list is static, so names left by the round before have to be dropped.
        FreedOrder::freed.clear();
        std::vector<GameObject*> made;
        for (int i = 0; i < crowd; ++i) {
            made.push_back(GameObject::Create("o" + std::to_string(i)));
            made.back()->AddComponent<FreedOrder>();
        }
        std::vector<std::string> expected;
        // Destroys from the back, so the order of the requests is the reverse of the expected one.
        // With 4 objects the calls go o3, o2, o1 and the freeing must go o1, o2, o3.
        for (int i = crowd - 1; i >= 0; --i)
            if (i % 4 != 0) Destroy(made[static_cast<size_t>(i)]);
        for (int i = 0; i < crowd; ++i)
            if (i % 4 != 0) expected.push_back("o" + std::to_string(i));
        engine.Tick(0.016f);
        EXPECT_EQ(FreedOrder::freed, expected) << crowd << " objects";
        std::vector<std::string> left;
        for (auto& obj : engine.activeScene().objects()) left.push_back(obj->name);
        std::vector<std::string> kept;
        // Every fourth object was spared; the survivors must keep their places relative to each
        // other.
        for (int i = 0; i < crowd; i += 4) kept.push_back("o" + std::to_string(i));
        EXPECT_EQ(left, kept) << crowd << " objects";
    }
}

TEST(SceneTest, UnknownSceneIsRefusedWithAnError) {
    Engine engine;
    LogCapture logs;
    EXPECT_FALSE(engine.LoadSceneNow("NoSuchScene"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "NoSuchScene"));
    // A refused load leaves the current scene in place, here the one the engine starts with.
    EXPECT_EQ(SceneManager::activeSceneName(), "Untitled");
}

TEST(SceneTest, FindsSkipInactiveObjects) {
    Engine engine;
    auto* a = GameObject::Create("a");
    a->tag = "Enemy";
    auto* b = GameObject::Create("b");
    b->tag = "Enemy";
    // Both objects carry the tag, so only being inactive can keep "b" out of the results below.
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy").size(), 1u);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), a);
}

TEST(TransformTest, SetParentKeepsOrResetsWorldPosition) {
    Engine engine;
    auto* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    auto* child = GameObject::Create("child");
    child->transform().SetPosition({10, 0, 5});

    // Keeping the world position means working out a new local one. The child is (0,0,5) from the
    // parent in world space, and a parent turned 90 degrees about Y has its local X along world
    // -Z, so the local position becomes (-5,0,0).
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_NEAR(glm::distance(child->transform().position(), Vector3(10, 0, 5)), 0.f, 1e-4f);
    EXPECT_NEAR(child->transform().localPosition().x, -5.f, 1e-4f);

    auto* other = GameObject::Create("other");
    other->transform().SetLocalPosition({0, 0, 1});
    // With false the local numbers stay as they are and the world position changes to suit the new
    // parent.
    other->transform().SetParent(&parent->transform(), false);
    // Local (0,0,1) under a parent turned 90 degrees about Y is world (+1, 0, 0) from it.
    EXPECT_NEAR(glm::distance(other->transform().position(), Vector3(11, 0, 0)), 0.f, 1e-4f);
}

TEST(TransformTest, LookAtForwardAndEulerRoundTrip) {
    Engine engine;
    auto* go = GameObject::Create("eye");
    go->transform().LookAt(Vector3(5, 0, 0));
    EXPECT_NEAR(glm::distance(go->transform().forward(), Vector3(1, 0, 0)), 0.f, 1e-5f);
    EXPECT_NEAR(go->transform().eulerAngles().y, 90.f, 1e-3f);
    // Three different angles set together, so a swapped axis would show when they are read back.
    go->transform().SetEulerAngles({30, 45, 10});
    Vector3 e = go->transform().eulerAngles();
    EXPECT_NEAR(e.x, 30.f, 1e-3f);
    EXPECT_NEAR(e.y, 45.f, 1e-3f);
    EXPECT_NEAR(e.z, 10.f, 1e-3f);
}

TEST(TransformTest, SiblingOrder) {
    Engine engine;
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", &root->transform());
    auto* b = GameObject::Create("b", &root->transform());
    auto* c = GameObject::Create("c", &root->transform());
    // The order goes from a, b, c to b, c, a here, and to c, b, a once c is made first.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(root->transform().GetChild(0), &b->transform());
    EXPECT_EQ(root->transform().GetChild(2), &a->transform());
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(c->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(root->transform().Find("b"), &b->transform());
}

TEST(EventTest, SubscribeRaiseUnsubscribeAndRaiseDuringRaise) {
    Event<int> ev;
    ev.Raise(1);  // no subscriber: a no-op
    std::vector<int> got;
    // Both are declared ahead of the handler below, which captures them by reference and changes
    // them during the raise.
    Subscription second;
    Subscription added;
    Subscription first = ev.Subscribe([&](int v) {
        got.push_back(v);
        second.Reset();                                                // removed during the raise: not called
        added = ev.Subscribe([&](int w) { got.push_back(w * 100); });  // added during the raise: next time
    });
    second = ev.Subscribe([&](int v) { got.push_back(-v); });
    // The first handler logs 2, drops the second before its turn, so -2 is missing, and adds a
    // third that must wait, so 200 is missing too.
    ev.Raise(2);
    EXPECT_EQ(got, (std::vector<int>{2}));
    first.Reset();
    got.clear();
    // With the first handler gone only the added one is left, and it logs 3 * 100.
    ev.Raise(3);
    EXPECT_EQ(got, (std::vector<int>{300}));
}

// A subscription kept by a component ends with it; an event that goes first leaves the
// subscription to end quietly; moving a subscription moves the handler's life with it.
TEST(EventTest, SubscriptionsAreScoped) {
    Event<> ev;
    int heard = 0;
    {
        Subscription s = ev.Subscribe([&] { ++heard; });
        ev.Raise();
        EXPECT_TRUE(s.active());
    }
    ev.Raise();
    EXPECT_EQ(heard, 1) << "the handler left with its subscription";
    EXPECT_EQ(ev.count(), 0u);

    Subscription moved;
    {
        Subscription s = ev.Subscribe([&] { ++heard; });
        // The handler must now follow "moved": when the emptied "s" ends with this block, it must
        // not take the handler along.
        moved = std::move(s);
        EXPECT_FALSE(s.active());
    }
    ev.Raise();
    EXPECT_EQ(heard, 2) << "the moved-to subscription keeps the handler";

    Subscription orphan;
    {
        Event<> shortLived;
        orphan = shortLived.Subscribe([&] { ++heard; });
        EXPECT_TRUE(orphan.active());
    }
    EXPECT_FALSE(orphan.active());
    orphan.Reset();  // the event is gone: nothing to do, nothing to crash

    // A handler may drop its own subscription, and destroy the event's owner, mid-raise.
    auto owner = std::make_unique<Event<>>();
    // Declared before the lambda that resets it, since the handler has to reach its own
    // subscription.
    Subscription self;
    self = owner->Subscribe([&] {
        // This and the next line remove the running handler and its event, yet the count after
        // them still goes through the lambda's captures. Raise therefore has to keep the handler
        // alive until it returns, and must not touch the event afterwards.
        self.Reset();
        owner.reset();
        ++heard;
    });
    owner->Raise();
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(owner, nullptr);
}

TEST(RandomTest, UnityRangesAndSeeding) {
    Random::InitState(7);
    bool sawMin = false, sawMaxInt = false;
    // The int range leaves out its upper bound while the float range may return it. Over 2000
    // draws from three values, missing 0 is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawMin |= v == 0;
        sawMaxInt |= v == 3;
        float f = Random::Range(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        ASSERT_LE(f, 2.f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_FALSE(sawMaxInt);
    // An empty range gives back its bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    int a = Random::Range(0, 1000000);
    // Seeding again with the same number restarts the sequence, so the first draw repeats.
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

}  // namespace

namespace {

struct LateSystem : EngineSystem {
    int updates = 0;
    void Update(float) override { ++updates; }
};

// Asks for the other system from inside its own update; the first such call creates it while the
// engine is going through its systems.
struct EagerSystem : EngineSystem {
    void Update(float) override { Engine::Current()->GetSystem<LateSystem>(); }
};

TEST(EngineSystemTest, SystemMadeInsideAHookJoinsAtTheNextFrame) {
    Engine engine;
    engine.GetSystem<EagerSystem>();
    engine.Tick(1 / 60.f);  // EagerSystem creates LateSystem while the hooks run
    // Looks the system up from outside the hook; a non-null result shows that the hook created it.
    LateSystem* late = engine.FindSystem<LateSystem>();
    ASSERT_NE(late, nullptr);
    // Created midway through this frame's updates, it must not be updated in the same frame.
    EXPECT_EQ(late->updates, 0);
    engine.Tick(1 / 60.f);
    EXPECT_EQ(late->updates, 1);
}

}  // namespace
