// The opponent contract's base: what an IEnemy does without any kind's overrides.
#include <gtest/gtest.h>

#include "contracts/IEnemy.h"
#include "platform/core/Core.h"

namespace {

// Puts a plain IEnemy on an object and checks what remains without overrides: damage, activation
// and numbering leave it as it was, while SetInfoUnit stores the identity it is given. The last
// test derives a kind, calls it through an IEnemy pointer, and shows that the overrides run and
// the stored identity still works. The Engine member is built anew with the fixture for each test.
class IEnemyTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(IEnemyTest, PlainOpponentIgnoresDamageAndActivation) {
    BuildScope scope;
    auto* e = GameObject::Create("Enemy")->AddComponent<IEnemy>();
    e->SetHealth(3);
    e->Damege(DamageSource::BarrelItemDamage, true, DamageSource::Player);
    // Amount, flag and source all differ from the blow before, so Health staying at 3 shows that
    // the base acts on neither combination.
    e->Damege(1, false, DamageSource::TNT);
    e->Activate();
    e->SetNumMonster(4);
    EXPECT_EQ(e->GetHealth(), 3) << "the base never changes Health";
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_FALSE(e->isBox);
    EXPECT_EQ(e->timerSlow, 0.f);
    EXPECT_EQ(e->speedSlow, 0.75f);
    EXPECT_FALSE(e->_rigidbody);
}

TEST_F(IEnemyTest, AnIdentityReplacesTheEmptyRecord) {
    auto* e = GameObject::Create("Bot")->AddComponent<IEnemy>();
    EXPECT_TRUE(e->m_playerInfo.IsEmpty()) << "every opponent starts with an empty identity";
    SpriteRef flag = MakeSprite("flag_fr");
    e->SetInfoUnit(PlayerInfo{"Lou", "France", flag});
    EXPECT_EQ(e->m_playerInfo.playerName, "Lou");
    EXPECT_EQ(e->m_playerInfo.countryName, "France");
    EXPECT_EQ(e->m_playerInfo.countrySprite, flag);
    // The null sprite matters: if SetInfoUnit skipped null fields or merged records, the flag from
    // the first identity would survive and the last check would fail.
    e->SetInfoUnit(PlayerInfo{"Kai", "Chile", nullptr});
    EXPECT_EQ(e->m_playerInfo.playerName, "Kai") << "a later identity replaces the earlier one";
    EXPECT_EQ(e->m_playerInfo.countrySprite, nullptr);
}

// Kinds override the contract's operations; calls through the base reach them.
TEST_F(IEnemyTest, KindsAreReachedThroughTheBase) {
    struct Counting : IEnemy {
        // num starts at -1, so a 7 read later can only have come through the override.
        int damage = 0, activations = 0, num = -1;
        void Damege(int32_t value, bool, const std::string&) override { damage += value; }
        void Activate() override { ++activations; }
        void SetNumMonster(int32_t n) override { num = n; }
    };
    auto* c = GameObject::Create("Kind")->AddComponent<Counting>();
    IEnemy* base = c;
    base->Damege(2, true, "Player");
    base->Activate();
    base->SetNumMonster(7);
    base->SetInfoUnit(PlayerInfo{"Ana", "Cuba", nullptr});
    EXPECT_EQ(c->damage, 2);
    EXPECT_EQ(c->activations, 1);
    EXPECT_EQ(c->num, 7);
    EXPECT_EQ(c->m_playerInfo.playerName, "Ana") << "the base's identity keeping still applies";
}

}  // namespace
