// A headless engine with an in-memory save and the game controller built from
// the shipped game.json, as the boot scene builds it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameConfig.h"
#include "content/LevelFile.h"
#include "core/GameData.h"
#include "platform/core/Core.h"
#include "platform/storage/Settings.h"

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the controller (Awake runs: correction and load). Start runs at the next tick.
    GameData* MakeGameData();
    // Registers empty scenes for the lobby, the arena and every level, recording loads.
    void RegisterEmptyScenes();

    // Parses `text` as a level file and loads it as scene `scene`, as the game loads a level.
    ::testing::AssertionResult LoadTextLevel(const std::string& scene, const std::string& text);

    // The offer to play a level with another monster, open at the start of every level after
    // the first, is declined as a player declines it: the level's start goes on to the draw.
    void DeclineTryMonsterOffer();

    // One frame of a 60 Hz screen, or as many as `seconds` of real time take.
    void Frame() { engine->Tick(1.f / 60.f); }
    void Run(double seconds) { engine->RunFor(seconds); }
    // Runs frames until `done` holds; returns the game time that took, or -1 after `limit`.
    template <typename Pred>
    double TimeUntil(Pred done, double limit = 5.0) {
        const double start = Time::time();
        while (Time::time() - start < limit) {
            Frame();
            if (done()) return Time::time() - start;
        }
        return -1.0;
    }

    std::unique_ptr<Engine> engine;
    Settings settings;
    content::GameConfig config;
    std::vector<std::string> loadedScenes;
    // The level LoadTextLevel parsed last.
    content::LevelDef level;
};
