// The clean-ups leave one client object of their service: the kept one takes the last
// other's settings, the others are switched off at once and gone at the end of the frame.
#include <gtest/gtest.h>

#include "analytics/AnalyticsCleanup.h"
#include "platform/core/Core.h"

namespace {

// With `on` given, the client is added to that object and `name` is ignored, which is how two
// clients come to share one object. The key fills both settings, so "keyA" also gives the app id
// "keyA.app", and a test can tell whose settings were taken.
AppsFlyerObjectScript* AppsFlyerObject(const char* name, const char* key, GameObject* on = nullptr) {
    GameObject* go = on ? on : GameObject::Create(name);
    auto* o = go->AddComponent<AppsFlyerObjectScript>();
    o->devKey = key;
    o->appID = std::string(key) + ".app";
    o->isDebug = true;
    return o;
}

TEST(AnalyticsCleanupTest, AppsFlyerKeepsItsOwnObjectWithTheLastOthersSettings) {
    Engine engine;
    AppsFlyerObjectScript* a = AppsFlyerObject("A", "keyA");
    AppsFlyerObjectScript* b = AppsFlyerObject("B", "keyB");
    GameObject* mine = GameObject::Create("Mine");
    AppsFlyerObjectScript* kept = AppsFlyerObject("", "mine", mine);
    // A second client on the kept one's object goes alone; its object stays.
    AppsFlyerObjectScript* twin = AppsFlyerObject("", "twin", mine);
    // The Refs are taken before the clean-up is added, since it acts as soon as it is added and
    // these objects do not survive the next tick.
    Ref<GameObject> aObject = &a->gameObject(), bObject = &b->gameObject();
    Ref<AppsFlyerObjectScript> twinRef = twin;

    auto* cleanup = mine->AddComponent<AppsFlyerCleanup>();
    Ref<AppsFlyerCleanup> cleanupRef = cleanup;
    EXPECT_FALSE(aObject->activeSelf()) << "switched off at once";
    // The settings of A, B and the twin are copied onto the kept client in turn, each over the one
    // before, so "twin" is what remains.
    EXPECT_EQ(kept->devKey, "twin") << "the last one visited wins";
    EXPECT_EQ(kept->appID, "twin.app");
    EXPECT_TRUE(kept->isDebug);
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(aObject);
    EXPECT_FALSE(bObject);
    EXPECT_FALSE(twinRef);
    EXPECT_FALSE(cleanupRef) << "it removes itself";
    EXPECT_EQ(FindObjectsOfType<AppsFlyerObjectScript>().size(), 1u);
    EXPECT_TRUE(mine->activeSelf());
}

TEST(AnalyticsCleanupTest, WithNoneOfItsOwnTheFirstOneFoundStays) {
    Engine engine;
    AppsFlyerObjectScript* a = AppsFlyerObject("A", "keyA");
    AppsFlyerObjectScript* b = AppsFlyerObject("B", "keyB");
    // The clean-up's object has no client of its own, so A, the first one found, is kept. It still
    // takes over the settings of the others, which is why it ends with "keyB".
    GameObject::Create("Cleanup")->AddComponent<AppsFlyerCleanup>();
    engine.Tick(1.f / 60.f);
    const auto left = FindObjectsOfType<AppsFlyerObjectScript>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], a);
    EXPECT_EQ(a->devKey, "keyB");
    (void)b;
}

TEST(AnalyticsCleanupTest, GameAnalyticsKeepsTheOneAmongItsChildren) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("GameAnalytics", &root->transform());
    auto* kept = child->AddComponent<GameAnalyticsObject>();
    // Has the same name as the child but stands outside the root, so what saves a client is its
    // place under the clean-up's object and not its name.
    Ref<GameObject> other = GameObject::Create("GameAnalytics");
    other->AddComponent<GameAnalyticsObject>();
    root->AddComponent<GameAnalyticsCleanup>();
    engine.Tick(1.f / 60.f);
    EXPECT_FALSE(other);
    const auto left = FindObjectsOfType<GameAnalyticsObject>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], kept);
}

}  // namespace
