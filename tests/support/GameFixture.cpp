/*
 * Builds the surroundings of a test in a fixed order: in-memory settings, the shipped
 * configuration, then the engine. The other methods need that engine and configuration to build
 * the controller, register scenes or load a level from text.
 */
#include "support/GameFixture.h"

#include "content/LevelBuilder.h"
#include "offers/TryMonsterOffer.h"

void GameFixture::SetUp() {
    settings.OpenInMemory();
    Settings::SetCurrent(&settings);
    std::string error;
    ASSERT_TRUE(content::LoadGameConfig(content::AssetsFolder() + "/game.json", config, error)) << error;
    engine = std::make_unique<Engine>();
    Random::InitState(1);
}

void GameFixture::TearDown() {
    // The engine goes first, so that its objects are destroyed while the settings are still in
    // place.
    engine.reset();
    Settings::SetCurrent(nullptr);
}

GameData* GameFixture::MakeGameData() {
    BuildScope scope;
    auto* go = GameObject::Create("GameData");
    auto* data = go->AddComponent<GameData>();
    content::ApplyGameConfig(config, *data);
    return data;
}

void GameFixture::RegisterEmptyScenes() {
    std::vector<std::string> names = config.nameScens;
    names.push_back("MainMenu");
    names.push_back("ArenaPvP_mini");
    for (const auto& n : names)
        SceneManager::RegisterScene(n, [this, n](Scene&) { loadedScenes.push_back(n); });
}

::testing::AssertionResult GameFixture::LoadTextLevel(const std::string& scene, const std::string& text) {
    std::string error;
    // The level is parsed into a member because the scene's builder captures only `this` and reads
    // the level when the scene loads.
    if (!content::ParseLevel(text, scene + ".txt", level, error))
        return ::testing::AssertionFailure() << error;
    SceneManager::RegisterScene(scene, [this](Scene&) { content::BuildLevel(level); });
    if (!engine->LoadSceneNow(scene))
        return ::testing::AssertionFailure() << "scene " << scene << " did not load";
    return ::testing::AssertionSuccess();
}

void GameFixture::DeclineTryMonsterOffer() {
    for (TryMonsterOffer* offer : FindObjectsOfType<TryMonsterOffer>())
        if (offer->IsPanelOpen()) offer->Skip();
    Frame();
}
