// The game killed with SIGKILL at random points of its autoplay, again and again on one data folder:
// after each kill the save passes SQLite's integrity check, the next run opens it without moving it
// aside, and nothing goes back: completed levels only grow, and so do the coins together with what
// the upgrades bought with them cost (less what went on abilities bought for coins in a level).
//
// MG_CRASH_RUNS sets the number of kills (20 by default), MG_CRASH_SEED the seed of the kill points
// (random by default, and printed for a rerun).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "GameProcess.h"
#include "SaveSnapshot.h"
#include "support/TestSupport.h"

using namespace std::chrono_literals;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// A lower value than before, or a value that vanished.
bool WentBack(const std::optional<int>& before, const std::optional<int>& after) {
    return before && (!after || *after < *before);
}

// What `after` holds of `before`'s wealth: abilities bought for coins in a level are coins spent
// with nothing in the save to show for them, counted at the dearest price.
std::optional<int> Kept(const SaveSnapshot& before, const SaveSnapshot& after) {
    if (!after.wealth()) return std::nullopt;
    return *after.wealth() + kDearestAbility * (after.abilitiesForCoins - before.abilitiesForCoins);
}

// The game's warnings and errors about its save, its folder or its lock: a clean start has none.
std::string StoreComplaints(const std::string& err) {
    std::string found;
    size_t start = 0;
    while (start < err.size()) {
        size_t end = err.find('\n', start);
        if (end == std::string::npos) end = err.size();
        const std::string line = err.substr(start, end - start);
        const bool complaint =
            line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos;
        if (complaint &&
            (line.find("Settings:") != std::string::npos || line.find("data folder") != std::string::npos ||
             line.find("lock") != std::string::npos))
            found += line + "\n";
        start = end + 1;
    }
    return found;
}

TEST(CrashTest, KilledAtRandomPointsTheSaveStaysWholeAndNothingGoesBack) {
    const int runs = EnvInt("MG_CRASH_RUNS", 20);
    const unsigned seed =
        static_cast<unsigned>(EnvInt("MG_CRASH_SEED", static_cast<int>(std::random_device{}() >> 1)));
    std::printf("crash test: %d kills, MG_CRASH_SEED=%u\n", runs, seed);
    SCOPED_TRACE("MG_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    // A start takes about a tenth of a second and a level about as long: kills land in the start,
    // in the lobby, in levels and in their saves.
    std::uniform_int_distribution<int> killAfterMs(0, 300);

    TempDir dir;
    const std::string data = dir.file("data"), scratch = dir.file("copy");
    SaveSnapshot last;
    int killsWithASave = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("kill " + std::to_string(run + 1));
        GameProcess game;
        std::string why;
        ASSERT_TRUE(game.Start({"--headless", "--autoplay", "1000", "--seed", std::to_string(random()),
                                "--data-dir", data, "--log-level", "warning"},
                               why))
            << why;
        game.Drain(std::chrono::milliseconds(killAfterMs(random)));
        game.Signal(SIGKILL);
        int status = 0;
        ASSERT_TRUE(game.Wait(30s, status));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the run ended before its kill " << DescribeStatus(status) << "\n"
            << game.err();
        EXPECT_EQ(StoreComplaints(game.err()), "") << "the run after the last kill did not start cleanly";

        const SaveSnapshot save = ReadSave(data, scratch);
        EXPECT_EQ(MovedAsideCount(data), 0);
        if (save.exists) {
            EXPECT_EQ(save.integrity, "ok");
            ++killsWithASave;
        }
        EXPECT_FALSE(WentBack(last.wealth(), Kept(last, save)))
            << "coins " << last.coins.value_or(-1) << " + upgrades " << last.upgradesWorth << " -> "
            << save.coins.value_or(-1) << " + " << save.upgradesWorth << " with "
            << save.abilitiesForCoins - last.abilitiesForCoins << " abilities bought for coins";
        EXPECT_FALSE(WentBack(last.closedLevels, save.closedLevels))
            << "levels " << last.closedLevels.value_or(-1) << " -> " << save.closedLevels.value_or(-1);
        if (testing::Test::HasFailure()) return;
        last = save;
    }

    // A run after the last kill starts cleanly, plays a level and saves what it reports.
    GameProcess game;
    std::string why;
    ASSERT_TRUE(game.Start({"--headless", "--autoplay", "1", "--seed", "3", "--data-dir", data}, why)) << why;
    int status = 0;
    ASSERT_TRUE(game.Wait(120s, status)) << game.err();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << DescribeStatus(status) << "\n"
                                                               << game.err();
    EXPECT_EQ(StoreComplaints(game.err()), "");
    EXPECT_NE(game.out().find("saved \"Coins\""), std::string::npos) << game.out();
    const SaveSnapshot final = ReadSave(data, scratch);
    EXPECT_EQ(final.integrity, "ok");
    EXPECT_FALSE(WentBack(last.wealth(), Kept(last, final)))
        << "coins " << last.coins.value_or(-1) << " -> " << final.coins.value_or(-1);
    EXPECT_FALSE(WentBack(last.closedLevels, final.closedLevels));
    EXPECT_EQ(MovedAsideCount(data), 0);
    std::printf("crash test: %d of %d kills found a save; at the end %d coins, %d levels completed\n",
                killsWithASave, runs, final.coins.value_or(-1), final.closedLevels.value_or(-1));
}

}  // namespace
