// A headless engine with an in-memory save and the game controller built from
// the shipped game.json, as the boot scene builds it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameConfig.h"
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

    std::unique_ptr<Engine> engine;
    Settings settings;
    content::GameConfig config;
    std::vector<std::string> loadedScenes;
};
