// The shipped level sequence as a player meets it: a boss on every fifth level reached,
// on the first pass and every cycle after it; defenders from the later levels on; and
// opponents that grow more dangerous from level to level.
#include <gtest/gtest.h>

#include <map>

#include "content/LevelFile.h"
#include "enemies/EnemyBoss.h"
#include "support/GameFixture.h"

namespace {

using content::Cell;
using content::LevelDef;

class LevelSequenceTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const std::string& name : config.nameScens) {
            std::string error;
            ASSERT_TRUE(content::LoadLevelFile(content::LevelPath(name), levels[name], error)) << error;
        }
    }
    std::map<std::string, LevelDef> levels;
};

TEST_F(LevelSequenceTest, EveryFifthLevelReachedIsABossLevelOnEveryCycle) {
    GameData* gd = MakeGameData();
    ASSERT_GE(gd->nameScens.size(), 15u);
    // Several cycles of the sequence: positions 1 to N - 1 come round again and again.
    for (int32_t completed = 0; completed < 10 * static_cast<int32_t>(gd->nameScens.size()); ++completed) {
        const std::string& scene = gd->nameScens[static_cast<size_t>(gd->LevelIndexFor(completed))];
        const bool bossLevel = (completed + 1) % 5 == 0;
        EXPECT_EQ(levels[scene].isBossLevel, bossLevel)
            << scene << " after " << completed << " completed levels";
        EXPECT_EQ(levels[scene].Count(Cell::Boss), bossLevel ? 1 : 0) << scene;
    }
}

// What the opponents of a level are worth to a player: hit points for the roamers, more
// for a defender (it shoots) and three times the boss's health at its first meeting.
int Threat(const LevelDef& def, int32_t completedBefore) {
    return 2 * def.Count(Cell::Enemy) + 4 * def.Count(Cell::FatEnemy) + 6 * def.Count(Cell::Defender) +
           3 * def.Count(Cell::Boss) * EnemyBoss::HealthOfRound(EnemyBoss::BossRound(completedBefore));
}

TEST_F(LevelSequenceTest, OpponentsGrowMoreDangerousAndDefendersComeLater) {
    const auto& names = config.nameScens;
    int previous = 0;
    int firstDefender = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        const LevelDef& def = levels[names[i]];
        const int threat = Threat(def, static_cast<int32_t>(i));
        EXPECT_GE(threat, previous) << names[i] << " is easier than the level before it";
        previous = threat;
        if (firstDefender < 0 && def.Count(Cell::Defender) > 0) firstDefender = static_cast<int>(i);
        if (firstDefender >= 0) {
            EXPECT_GT(def.Count(Cell::Defender), 0) << names[i] << ": defenders, once met, stay";
        }
    }
    EXPECT_GE(firstDefender, 5) << "the first levels teach the monster without defenders";
    EXPECT_LT(firstDefender, 10);
}

}  // namespace
