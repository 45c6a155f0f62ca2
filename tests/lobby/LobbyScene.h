// The lobby as the game builds it, headless: the game controller from the shipped game.json
// with the progress a test gives it, a recording catalogue, an ad source that answers on
// demand, and the scene "MainMenu" from the lobby's builder in a 540 x 960 screen. The level
// and arena scenes are empty and record that they were asked for.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../ads/TestAdsSource.h"
#include "ads/AdsManager.h"
#include "content/LobbyScene.h"
#include "contracts/RemoteConfig.h"
#include "lobby/BuildPlayer.h"
#include "lobby/Shop.h"
#include "lobby/SkinControll.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace lobby_test {

class LobbyFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Debug::SetConsole(false);
        engine->GetSystem<InputSystem>();
        Screen::SetSize(540, 960);
    }
    void TearDown() override {
        Input::Reset();
        GameFixture::TearDown();
        Screen::Reset();
    }

    // The game controller with `completed` levels done, `played` of them in this run, as
    // `edit` leaves it; then the lobby, started.
    void Open(int completed, int played = 0, const std::function<void(GameData&)>& edit = {}) {
        gd = MakeGameData();
        // Its start would load a scene of its own choosing over the test's.
        gd->SetEnabled(false);
        gd->countCloseLevels = completed;
        gd->countPlayLevels = played;
        if (edit) edit(*gd);
        {
            BuildScope scope;
            GameObject* catalogueObject = GameObject::Create("Catalogue");
            catalogue = catalogueObject->AddComponent<RecordingCatalogue>();
            DontDestroyOnLoad(catalogueObject);
            GameObject* adsObject = GameObject::Create("Ads");
            ads = adsObject->AddComponent<TestAdsSource>();
            adsObject->AddComponent<AdsManager>();
            DontDestroyOnLoad(adsObject);
        }
        RegisterEmptyScenes();
        SceneManager::RegisterScene(GameData::MainMenuScene, [](Scene&) { content::BuildLobbyScene(); });
        ASSERT_TRUE(engine->LoadSceneNow(GameData::MainMenuScene));
        engine->StepFrames(2);
        lobby = FindObjectOfType<BuildPlayer>();
        ASSERT_NE(lobby, nullptr);
        loadedScenes.clear();
    }

    // A tap in the middle of what the player sees of the button under `obj`, through the
    // interface's event system: false when something else takes it (hidden, covered).
    bool Tap(GameObject* obj) {
        if (!obj || !obj->activeInHierarchy()) return false;
        Button* button = obj->GetComponent<Button>();
        if (!button) button = obj->GetComponentInChildren<Button>();
        if (!button) return false;
        UISystem::Get()->Layout();
        const Rect r = RectTransform::Of(button->gameObject())->ScreenRect();
        const Vector2 c(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        UIEventSystem* ui = UIEventSystem::Get();
        ui->PointerDown(c);
        Selectable* hit = ui->PointerUp(c);
        Frame();
        return hit == button;
    }
    bool Tap(const Ref<GameObject>& obj) { return Tap(obj.get()); }
    bool Tap(const char* name) { return Tap(Named(name)); }
    // The shown object of that name in the lobby's interface.
    GameObject* Named(const std::string& name) {
        for (RectTransform* rt : FindObjectsOfType<RectTransform>())
            if (rt->gameObject().name == name && rt->gameObject().activeInHierarchy())
                return &rt->gameObject();
        return nullptr;
    }
    static bool Shown(const Ref<GameObject>& obj) { return obj && obj->activeInHierarchy(); }
    // The monster whose model the lobby shows; -1 for none, -2 for more than one.
    int ShownModel() const {
        int shown = -1;
        for (size_t i = 0; i < lobby->unit.size(); ++i)
            if (Shown(lobby->unit[i])) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
    SkinControll& LobbySkin(int m) {
        return *lobby->unit.at(static_cast<size_t>(m))->GetComponentInChildren<SkinControll>(true);
    }
    // The texture the lobby model of `m` shows on its skinned parts.
    TextureHandle BodyTexture(int m) {
        SkinControll& skin = LobbySkin(m);
        if (skin.skinneds.empty() || skin.skinneds[0].meshRenderers.empty()) return nullptr;
        return skin.skinneds[0].meshRenderers[0]->material()->GetTexture(Material::BaseMapProperty);
    }
    int Count(const std::string& scene) const {
        int n = 0;
        for (const std::string& s : loadedScenes) n += s == scene;
        return n;
    }

    GameData* gd = nullptr;
    RecordingCatalogue* catalogue = nullptr;
    TestAdsSource* ads = nullptr;
    BuildPlayer* lobby = nullptr;
};

// The remote arena setting the lobby's play button reads.
class RemoteArena : public IRemoteConfig {
public:
    explicit RemoteArena(PVPArenaMode mode) {
        PvpArenaMode = mode;
        Instance = this;
    }
    ~RemoteArena() override { Instance = nullptr; }
};

}  // namespace lobby_test
