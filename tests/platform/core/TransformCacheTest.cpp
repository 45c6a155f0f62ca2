// The world pose a transform caches: every change of an ancestor (a move, a turn, a new
// scale, a new parent) reaches the whole subtree, and observers hear what happened.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Core.h"

namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Three levels, each read once so every pose is cached before the change under test.
struct Chain {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid", &root->transform());
    GameObject* leaf = GameObject::Create("Leaf", &mid->transform());
    Chain() {
        mid->transform().SetLocalPosition({1.f, 0.f, 0.f});
        leaf->transform().SetLocalPosition({0.f, 2.f, 0.f});
        (void)leaf->transform().position();
    }
};

struct CacheCase {
    const char* name;
    void (*change)(Chain&);
    Vector3 leafPosition;
};

const CacheCase kCacheCases[] = {
    {"RootMoves",
     [](Chain& c) {
         c.root->transform().SetPosition({10.f, 0.f, 0.f});
     },
     {11.f, 2.f, 0.f}},
    {"RootTurns",
     [](Chain& c) {
         c.root->transform().SetRotation(QuatMath::Euler({0.f, 0.f, 90.f}));
     },
     {-2.f, 1.f, 0.f}},
    {"RootScales",
     [](Chain& c) {
         c.root->transform().SetLocalScale({2.f, 2.f, 2.f});
     },
     {2.f, 4.f, 0.f}},
    {"MidMoves",
     [](Chain& c) {
         c.mid->transform().SetLocalPosition({0.f, 0.f, 5.f});
     },
     {0.f, 2.f, 5.f}},
    {"MidTakenOutKeepingItsPlace",
     [](Chain& c) {
         c.root->transform().SetPosition({0.f, 3.f, 0.f});
         c.mid->transform().SetParent(nullptr, true);
         c.root->transform().SetPosition({50.f, 0.f, 0.f});  // no longer its parent
     },
     {1.f, 5.f, 0.f}},
    {"MidPutUnderAnotherParent",
     [](Chain& c) {
         GameObject* other = GameObject::Create("Other");
         other->transform().SetPosition({0.f, 0.f, -4.f});
         (void)other->transform().position();
         c.mid->transform().SetParent(&other->transform(), false);
     },
     {1.f, 2.f, -4.f}},
    {"PositionAndRotationAtOnce",
     [](Chain& c) {
         c.mid->transform().SetPositionAndRotation({0.f, 1.f, 0.f}, QuatMath::Euler({0.f, 0.f, -90.f}));
     },
     {2.f, 1.f, 0.f}},
};

class TransformCacheTest : public ::testing::TestWithParam<CacheCase> {
protected:
    Engine engine;
};

TEST_P(TransformCacheTest, LeafSeesEveryChangeAbove) {
    Chain chain;
    GetParam().change(chain);
    ExpectNear(chain.leaf->transform().position(), GetParam().leafPosition);
    // Reading again from the cache gives the same pose, and matches composing the chain by hand.
    const Transform& leaf = chain.leaf->transform();
    const Transform& mid = *leaf.parent();
    ExpectNear(leaf.position(), mid.TransformPoint(leaf.localPosition()));
    const Quaternion composed = mid.rotation() * leaf.localRotation();
    EXPECT_NEAR(glm::dot(leaf.rotation(), composed), 1.f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Changes, TransformCacheTest, ::testing::ValuesIn(kCacheCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Recorder : public TransformObserver {
public:
    void TransformChanged(Transform&, unsigned what) override { seen.push_back(what); }
    std::vector<unsigned> seen;
};

// Hears a change by writing its name into a shared log.
class NamedRecorder : public TransformObserver {
public:
    NamedRecorder(std::vector<int>& log, int name) : log_(log), name_(name) {}
    void TransformChanged(Transform&, unsigned) override { log_.push_back(name_); }

private:
    std::vector<int>& log_;
    int name_;
};

TEST(TransformObserverTest, ManyObserversHearOnceEachTheNewestFirstWhateverLeaves) {
    Engine engine;
    GameObject* obj = GameObject::Create("Crowded");
    std::vector<int> log;
    std::vector<std::unique_ptr<NamedRecorder>> recorders;
    for (int i = 0; i < 6; ++i) {
        recorders.push_back(std::make_unique<NamedRecorder>(log, i));
        obj->transform().AddObserver(recorders.back().get());
    }
    obj->transform().AddObserver(recorders[2].get());  // already there: still heard once
    const auto move = [&](float x) {
        log.clear();
        obj->transform().SetLocalPosition({x, 0.f, 0.f});
        return log;
    };
    EXPECT_EQ(move(1.f), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    // One from among the first few, one from the rest, and the last to come.
    obj->transform().RemoveObserver(recorders[1].get());
    obj->transform().RemoveObserver(recorders[4].get());
    obj->transform().RemoveObserver(recorders[5].get());
    EXPECT_EQ(move(2.f), (std::vector<int>{3, 2, 0}));
    obj->transform().RemoveObserver(recorders[4].get());  // not there: nothing changes
    obj->transform().AddObserver(recorders[5].get());
    obj->transform().AddObserver(recorders[1].get());
    EXPECT_EQ(move(3.f), (std::vector<int>{1, 5, 3, 2, 0}));
    for (auto& r : recorders) obj->transform().RemoveObserver(r.get());
    EXPECT_TRUE(move(4.f).empty());
}

// An observer that asked for some kinds of change only hears of those, and keeps its wish
// when observers before it leave.
TEST(TransformObserverTest, AnObserverHearsOnlyTheChangesItAskedFor) {
    Engine engine;
    GameObject* obj = GameObject::Create("Picky");
    Recorder first, scaleOnly, everything;
    obj->transform().AddObserver(&first);
    obj->transform().AddObserver(&scaleOnly, TransformObserver::kScaled);
    obj->transform().AddObserver(&everything);
    obj->transform().SetLocalPosition({1.f, 0.f, 0.f});
    obj->transform().SetLocalRotation(QuatMath::Euler(0.f, 30.f, 0.f));
    EXPECT_TRUE(scaleOnly.seen.empty());
    EXPECT_EQ(everything.seen.size(), 2u);
    obj->transform().SetLocalScale({2.f, 2.f, 2.f});
    ASSERT_EQ(scaleOnly.seen.size(), 1u);
    EXPECT_TRUE(scaleOnly.seen[0] & TransformObserver::kScaled);

    obj->transform().RemoveObserver(&first);
    obj->transform().SetLocalPosition({2.f, 0.f, 0.f});
    EXPECT_EQ(scaleOnly.seen.size(), 1u) << "moved down a place, still only scales";
    EXPECT_EQ(everything.seen.size(), 4u) << "moved down a place, still everything";
    obj->transform().SetLocalScale({3.f, 3.f, 3.f});
    EXPECT_EQ(scaleOnly.seen.size(), 2u);
}

TEST(TransformObserverTest, HearsOwnChangesAndAncestorsApart) {
    Engine engine;
    Chain chain;
    Recorder onMid, onLeaf;
    chain.mid->transform().AddObserver(&onMid);
    chain.leaf->transform().AddObserver(&onLeaf);

    chain.root->transform().SetPosition({1.f, 1.f, 1.f});
    ASSERT_EQ(onMid.seen.size(), 1u);
    EXPECT_EQ(onMid.seen[0], TransformObserver::kMoved) << "an ancestor moved it";
    chain.mid->transform().SetLocalScale({3.f, 3.f, 3.f});
    ASSERT_EQ(onMid.seen.size(), 2u);
    EXPECT_EQ(onMid.seen[1],
              TransformObserver::kMoved | TransformObserver::kScaled | TransformObserver::kOwn);
    EXPECT_EQ(onLeaf.seen.back(), TransformObserver::kMoved | TransformObserver::kScaled);
    chain.mid->transform().SetParent(nullptr);
    EXPECT_TRUE(onMid.seen.back() & TransformObserver::kReparented);
    EXPECT_TRUE(onMid.seen.back() & TransformObserver::kOwn);
    EXPECT_TRUE(onLeaf.seen.back() & TransformObserver::kReparented);
    EXPECT_FALSE(onLeaf.seen.back() & TransformObserver::kOwn);

    // Removed, it hears nothing more; the other keeps hearing.
    chain.mid->transform().RemoveObserver(&onMid);
    (void)chain.leaf->transform().position();
    const size_t heard = onMid.seen.size();
    chain.mid->transform().SetLocalPosition({0.f, 0.f, 0.f});
    EXPECT_EQ(onMid.seen.size(), heard);
    EXPECT_EQ(onLeaf.seen.back(), TransformObserver::kMoved);

    // Moved again before anyone read its pose, it has heard already; once read, it hears again.
    const size_t leafHeard = onLeaf.seen.size();
    chain.mid->transform().SetLocalPosition({1.f, 0.f, 0.f});
    EXPECT_EQ(onLeaf.seen.size(), leafHeard);
    EXPECT_TRUE(chain.leaf->transform().hasChanged);
    ExpectNear(chain.leaf->transform().position(), {1.f, 3.f * 2.f, 0.f});
    chain.mid->transform().SetLocalPosition({2.f, 0.f, 0.f});
    EXPECT_EQ(onLeaf.seen.size(), leafHeard + 1);
    // A new scale always reaches it, read or not.
    chain.mid->transform().SetLocalScale({1.f, 1.f, 1.f});
    EXPECT_EQ(onLeaf.seen.back(), TransformObserver::kMoved | TransformObserver::kScaled);
    chain.leaf->transform().RemoveObserver(&onLeaf);
}

// A move walks a subtree only as far as something has read since the last one: the walk has
// to find a pose read under any one child, and a child put in since.
TEST(TransformObserverTest, APoseReadBetweenMovesIsMarkedAgainWhereverItSits) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* left = GameObject::Create("Left", &root->transform());
    GameObject* right = GameObject::Create("Right", &root->transform());
    GameObject* leftLeaf = GameObject::Create("LeftLeaf", &left->transform());
    GameObject* rightLeaf = GameObject::Create("RightLeaf", &right->transform());
    right->transform().SetLocalPosition({0.f, 1.f, 0.f});
    rightLeaf->transform().SetLocalPosition({0.f, 0.f, 1.f});
    Recorder onLeft, onRight;
    leftLeaf->transform().AddObserver(&onLeft);
    rightLeaf->transform().AddObserver(&onRight);
    (void)leftLeaf->transform().position();
    (void)rightLeaf->transform().position();

    Transform& moved = root->transform();
    for (float x = 1.f; x <= 3.f; x += 1.f) {
        moved.SetPosition({x, 0.f, 0.f});
        // Only the right leaf is read between moves.
        ExpectNear(rightLeaf->transform().position(), {x, 1.f, 1.f});
    }
    EXPECT_EQ(onRight.seen.size(), 3u) << "read after every move, so it hears every move";
    EXPECT_EQ(onLeft.seen.size(), 1u) << "never read, so it heard the first move only";
    ExpectNear(leftLeaf->transform().position(), {3.f, 0.f, 0.f});
    moved.SetPosition({4.f, 0.f, 0.f});
    EXPECT_EQ(onLeft.seen.size(), 2u) << "read once, it hears the next move";

    // A child put in after a walk, and read, is found by the next one.
    GameObject* late = GameObject::Create("Late");
    late->transform().SetPosition({0.f, 5.f, 0.f});
    late->transform().SetParent(&left->transform(), false);
    Recorder onLate;
    late->transform().AddObserver(&onLate);
    ExpectNear(late->transform().position(), {4.f, 5.f, 0.f});
    moved.SetPosition({6.f, 0.f, 0.f});
    EXPECT_EQ(onLate.seen.size(), 1u);
    ExpectNear(late->transform().position(), {6.f, 5.f, 0.f});
    GameObject* made = GameObject::Create("Made", &right->transform());
    ExpectNear(made->transform().position(), {6.f, 1.f, 0.f});
    moved.SetPosition({7.f, 0.f, 0.f});
    ExpectNear(made->transform().position(), {7.f, 1.f, 0.f});
    leftLeaf->transform().RemoveObserver(&onLeft);
    rightLeaf->transform().RemoveObserver(&onRight);
    late->transform().RemoveObserver(&onLate);
}

}  // namespace
