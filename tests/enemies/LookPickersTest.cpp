// The look pickers and the ragdoll switch on plain objects: which model or part shows,
// what the enemy and its ragdoll are handed, and what the ragdoll switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "enemies/Enemy.h"
#include "enemies/LookPickers.h"
#include "enemies/RagdollControll.h"
#include "platform/anim/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"
#include "platform/storage/Settings.h"

namespace {

// Runs the components that choose a look on bare objects and checks which model or part is active
// afterwards. MakeModels builds an enemy whose pick happens as its build scope closes, and tests
// then read what the Enemy and RagdollControll were handed. Presets and random robots work on
// groups of plain children, judged by how many are active and which one is. Settings live in
// memory and the random seed is fixed, so runs repeat.
class LookPickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        settings.OpenInMemory();
        Settings::SetCurrent(&settings);
        Random::InitState(7);
    }
    // The current-settings pointer refers to a member of this fixture, so it is cleared before
    // that member is destroyed.
    void TearDown() override { Settings::SetCurrent(nullptr); }

public:
    // Public, unlike the helpers below, because the free function MakeBot calls it too.
    static std::vector<Ref<GameObject>> Group(const std::string& name, int count, Transform* parent) {
        std::vector<Ref<GameObject>> out;
        for (int i = 0; i < count; ++i)
            out.emplace_back(GameObject::Create(name + std::to_string(i), parent));
        return out;
    }

protected:
    static int Shown(const std::vector<Ref<GameObject>>& group) {
        return static_cast<int>(std::count_if(group.begin(), group.end(),
                                              [](const Ref<GameObject>& o) { return o->activeSelf(); }));
    }
    // Gives the first active part, or -1 if none is. A second active part would go unnoticed, so
    // tests pair it with Shown to prove there is exactly one.
    static int ShownIndex(const std::vector<Ref<GameObject>>& group) {
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->activeSelf()) return static_cast<int>(i);
        return -1;
    }

    // An enemy object with `models` interchangeable models, each a ragdoll of two parts.
    struct Models {
        Enemy* enemy = nullptr;
        RagdollControll* ragdoll = nullptr;
        SelectEnemy* select = nullptr;
    };
    Models MakeModels(int models, int32_t numEnemy) {
        // The components start when this scope closes, not when they are added. That is why
        // numEnemy, startDisable and the models can still be filled in below and count for the
        // first pick.
        BuildScope scope;
        Models m;
        GameObject* root = GameObject::Create("Enemy");
        m.enemy = root->AddComponent<Enemy>();
        m.ragdoll = root->AddComponent<RagdollControll>();
        m.ragdoll->startDisable = true;
        m.select = root->AddComponent<SelectEnemy>();
        m.select->_Enemy = m.enemy;
        m.select->_RagdollControll = m.ragdoll;
        m.select->numEnemy = numEnemy;
        for (int i = 0; i < models; ++i) {
            GameObject* unit = GameObject::Create("Model" + std::to_string(i), &root->transform());
            auto* animator = unit->AddComponent<Animator>();
            GameObject* hips = GameObject::Create("Hips", &unit->transform());
            auto* body = hips->AddComponent<Rigidbody>();
            hips->AddComponent<BoxCollider>();
            // The head hangs under the hips, so the ragdoll must search below the first level to
            // find both. Each model adds two bodies and one box, one sphere and one capsule
            // collider, the numbers the tests expect.
            GameObject* head = GameObject::Create("Head", &hips->transform());
            head->AddComponent<Rigidbody>();
            head->AddComponent<SphereCollider>();
            head->AddComponent<CapsuleCollider>();
            m.select->unitItems.push_back(UnitEnemyItem{unit, hips, animator, body});
        }
        return m;
    }

    Settings settings;
    Engine engine;
};

struct SelectCase {
    int32_t numEnemy;
    int32_t savedMark;  // -1: the key is absent
    int expected;
};
inline std::ostream& operator<<(std::ostream& os, const SelectCase& c) {
    return os << "numEnemy " << c.numEnemy << ", saved " << c.savedMark;
}

class SelectEnemyTest : public LookPickersTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectEnemyTest, ModelNumberComesFromTheFieldOrTheSavedMark) {
    const SelectCase c = GetParam();
    // Has to be saved before MakeModels, since the model is picked while that call finishes.
    if (c.savedMark >= 0) PlayerPrefs::SetInt(SelectEnemy::NumMarkEnemyKey, c.savedMark);
    Models m = MakeModels(3, c.numEnemy);
    const UnitEnemyItem& chosen = m.select->unitItems[c.expected];
    for (size_t i = 0; i < m.select->unitItems.size(); ++i)
        EXPECT_EQ(m.select->unitItems[i].Unit->activeSelf(), static_cast<int>(i) == c.expected)
            << "model " << i;
    EXPECT_EQ(m.enemy->rb.get(), chosen._rigidbody.get());
    EXPECT_EQ(m.enemy->animator.get(), chosen.animator.get());
    EXPECT_EQ(m.ragdoll->target.get(), chosen.targetRagdollControll.get());
    EXPECT_EQ(m.ragdoll->rbRagdool.size(), 2u);
    EXPECT_EQ(m.ragdoll->boxColliders.size(), 1u);
    EXPECT_EQ(m.ragdoll->sphereColliders.size(), 1u);
    EXPECT_EQ(m.ragdoll->capsuleColliders.size(), 1u);
    EXPECT_TRUE(m.ragdoll->rbRagdool[0]->isKinematic) << "startDisable switches it off";
}

// -1 in the field means the saved mark decides, and model 0 is used if nothing is saved. The last
// row shows that 0 is a real choice: it beats a saved 1.
INSTANTIATE_TEST_SUITE_P(Numbers, SelectEnemyTest,
                         ::testing::Values(SelectCase{-1, -1, 0}, SelectCase{-1, 2, 2}, SelectCase{1, 2, 1},
                                           SelectCase{0, 1, 0}));

TEST_F(LookPickersTest, ModelNumberOutOfRangeIsReportedAndChangesNothing) {
    // Must exist before the models are built, because the error is logged during that call.
    LogCapture log;
    Models m = MakeModels(2, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no model 5"));
    EXPECT_FALSE(m.enemy->rb);
    EXPECT_TRUE(m.ragdoll->rbRagdool.empty());
    // Hides both models, even though no pick succeeded before it.
    m.select->Disable();
    for (auto& item : m.select->unitItems) EXPECT_FALSE(item.Unit->activeSelf());
}

TEST_F(LookPickersTest, RagdollKeepsItsTargetAndSwitchesBodiesAndColliders) {
    Models m = MakeModels(2, 0);
    GameObject* first = m.ragdoll->target.get();
    // Model 0 was picked at the start, so this second pick adds two more bodies to the two already
    // listed. Target and lists behave differently: the first is kept, the others grow to 4, and
    // the switches below act on both models.
    m.select->SelectUnit(1);
    EXPECT_EQ(m.ragdoll->target.get(), first) << "a set target is kept";
    EXPECT_EQ(m.ragdoll->rbRagdool.size(), 4u) << "the lists are only appended to";

    m.ragdoll->Enable();
    for (auto& rb : m.ragdoll->rbRagdool) EXPECT_FALSE(rb->isKinematic);
    for (auto& c : m.ragdoll->boxColliders) EXPECT_TRUE(c->enabled());
    for (auto& c : m.ragdoll->sphereColliders) EXPECT_TRUE(c->enabled());
    m.ragdoll->Disable();
    for (auto& rb : m.ragdoll->rbRagdool) EXPECT_TRUE(rb->isKinematic);
    for (auto& c : m.ragdoll->boxColliders) EXPECT_FALSE(c->enabled());
    for (auto& c : m.ragdoll->capsuleColliders) EXPECT_FALSE(c->enabled());
}

TEST_F(LookPickersTest, MarkPresetShowsOnePartOfEachGroup) {
    GameObject* root = GameObject::Create("Bot");
    auto* marks = root->AddComponent<MarkControll>();
    marks->ARMS = Group("Arm", 3, &root->transform());
    marks->BODY = Group("Body", 2, &root->transform());
    marks->FACE = Group("Face", 4, &root->transform());
    marks->HEAD = Group("Head", 2, &root->transform());
    marks->LEGS = Group("Legs", 3, &root->transform());
    // The first five numbers pick a part from arms, body, face, head and legs in that order. The
    // second preset uses the last index of each group, such as 3 for four faces, so the upper edge
    // is covered.
    marks->marks = {Mark{0, 0, 0, 0, 0, 0}, Mark{2, 1, 3, 1, 2, 9}};

    marks->SetMarck(1);
    EXPECT_EQ(ShownIndex(marks->ARMS), 2);
    EXPECT_EQ(ShownIndex(marks->BODY), 1);
    EXPECT_EQ(ShownIndex(marks->FACE), 3);
    EXPECT_EQ(ShownIndex(marks->HEAD), 1);
    EXPECT_EQ(ShownIndex(marks->LEGS), 2);
    for (auto* g : {&marks->ARMS, &marks->BODY, &marks->FACE, &marks->HEAD, &marks->LEGS})
        EXPECT_EQ(Shown(*g), 1);

    // Going back must also hide the parts of the earlier preset: face 3 goes off as face 0 comes
    // on, which the count of 1 confirms.
    marks->SetMarck(0);
    EXPECT_EQ(ShownIndex(marks->FACE), 0);
    EXPECT_EQ(Shown(marks->FACE), 1);
    marks->SetMarck(7);  // no such preset: the look stays
    EXPECT_EQ(ShownIndex(marks->FACE), 0);
    marks->DisableAll();
    for (auto* g : {&marks->ARMS, &marks->BODY, &marks->FACE, &marks->HEAD, &marks->LEGS})
        EXPECT_EQ(Shown(*g), 0);
}

// The parts are drawn as the scope closes on return, so the caller receives a robot whose look is
// already chosen.
GenerateBot* MakeBot() {
    BuildScope scope;
    GameObject* root = GameObject::Create("Robot");
    auto* bot = root->AddComponent<GenerateBot>();
    bot->ARMS = LookPickersTest::Group("Arm", 4, &root->transform());
    bot->BODY = LookPickersTest::Group("Body", 2, &root->transform());
    bot->FACE = LookPickersTest::Group("Face", 1, &root->transform());
    bot->HEAD = LookPickersTest::Group("Head", 3, &root->transform());
    return bot;  // no legs: an empty group is skipped
}

TEST_F(LookPickersTest, RandomRobotShowsOneDrawnPartPerGroup) {
    std::vector<int> armsSeen(4, 0);
    // If each of the four arms is equally likely, one given arm stays undrawn in 40 robots with a
    // chance of about 0.75^40, or 1 in 100,000. The fixed seed makes the outcome the same each
    // time.
    for (int run = 0; run < 40; ++run) {
        GenerateBot* bot = MakeBot();
        for (auto* g : {&bot->ARMS, &bot->BODY, &bot->FACE, &bot->HEAD}) ASSERT_EQ(Shown(*g), 1);
        // The check above ends the test unless exactly one arm shows, so the index cannot be -1
        // here.
        ++armsSeen[ShownIndex(bot->ARMS)];
    }
    for (int i = 0; i < 4; ++i) EXPECT_GT(armsSeen[i], 0) << "arm " << i << " never drawn";
}

}  // namespace
