// The skin shop in the headless engine, as the lobby scene holds it: the game controller
// built from the shipped game.json, a recording catalogue, an ad source that answers on
// demand, a stand-in lobby controller that steps the monsters as the lobby does, a model
// per monster on the shop's stage, and the shop's interface built into a 540 x 960 canvas.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ads/TestAdsSource.h"
#include "ads/AdsManager.h"
#include "contracts/LobbyView.h"
#include "lobby/ButtonSkinShop.h"
#include "lobby/Shop.h"
#include "lobby/ShopScreen.h"
#include "lobby/SkinControll.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace shop_test {

// Steps as the lobby's buttons do: wraps, reports the step, shows the selected monster's
// model in the shop and saves the selection. While locked it does nothing.
class FakeLobby : public ILobbyView {
public:
    bool locked = false;
    int marks = 0;
    int shopClosed = 0;
    std::vector<GameObject*> models;

    void SelectNext() override { Step(+1); }
    void SelectPrew() override { Step(-1); }
    void UpdateMark() override {
        ++marks;
        const int32_t s = GameData::ins->selectUnit;
        for (size_t i = 0; i < models.size(); ++i) models[i]->SetActive(static_cast<int32_t>(i) == s);
        GameData::ins->UpdateParam();
    }
    void OnShopClosed() override { ++shopClosed; }

private:
    void Step(int by) {
        if (locked) return;
        GameData& gd = *GameData::ins;
        const int32_t n = static_cast<int32_t>(gd.playerUnits.size());
        gd.selectUnit = ((gd.selectUnit + by) % n + n) % n;
        if (by > 0)
            AmplitudeManager::Instance->Button_Next_Monster();
        else
            AmplitudeManager::Instance->Button_Previous_Monster();
        UpdateMark();
    }
};

// A monster as the shop's stage shows it: a body, and its feet and ears, in the skin (two mesh
// groups sharing one material), and eyes that no skin touches.
inline SkinControll* BuildModel(Transform* parent, int32_t monster, const Vector3& at) {
    GameObject* model = GameObject::Create("ShopModel" + std::to_string(monster), parent);
    model->transform().SetLocalPosition(at);
    MaterialPtr skin = Material::Create("Monster");
    MaterialPtr white = Material::Create("EyeWhite");
    white->SetColor(Material::ColorProperty, Color::Hex(0xF4F4F0));
    MaterialPtr pupil = Material::Create("Pupil");
    pupil->SetColor(Material::ColorProperty, Color::Hex(0x151518));
    auto part = [&](const char* name, const MeshPtr& mesh, const MaterialPtr& look, Vector3 p, Vector3 s,
                    Vector3 euler = Vector3(0.f)) {
        GameObject* go = GameObject::Create(name, &model->transform());
        go->transform().SetLocalPosition(p);
        go->transform().SetLocalScale(s);
        go->transform().SetLocalEulerAngles(euler);
        return go->AddComponent<MeshRenderer>(mesh, look);
    };
    auto* controll = model->AddComponent<SkinControll>();
    controll->numMonster = monster;
    controll->isShop = true;
    SkinnedPack body, limbs;
    body.meshRenderers.push_back(part("Body", Mesh::Capsule(), skin, {0.f, 1.f, 0.f}, Vector3(1.f)));
    for (float x : {-0.3f, 0.3f}) {
        limbs.meshRenderers.push_back(
            part("Foot", Mesh::Sphere(), skin, {x, 0.1f, 0.12f}, {0.36f, 0.22f, 0.5f}));
        limbs.meshRenderers.push_back(
            part("Ear", Mesh::Sphere(), skin, {x * 1.1f, 1.95f, 0.f}, Vector3(0.3f)));
    }
    for (float x : {-0.2f, 0.2f}) {
        part("Eye", Mesh::Sphere(), white, {x, 1.45f, 0.42f}, Vector3(0.26f));
        part("Pupil", Mesh::Sphere(), pupil, {x, 1.45f, 0.53f}, Vector3(0.12f));
    }
    controll->skinneds = {body, limbs};
    return controll;
}

class ShopFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine->GetSystem<InputSystem>();
        Screen::SetSize(540, 960);
    }
    void TearDown() override {
        Input::Reset();
        GameFixture::TearDown();
        Screen::Reset();
    }

    // Builds the lobby scene's shop from the config as it stands (tests edit it first).
    void Build(int32_t selected = 0) {
        engine->GetSystem<InputSystem>();
        models.clear();
        gd = MakeGameData();
        // Its start would load the first level over the test's scene.
        gd->SetEnabled(false);
        gd->selectUnit = selected;
        {
            BuildScope scope;
            catalogue = GameObject::Create("Catalogue")->AddComponent<RecordingCatalogue>();
            auto* adsObject = GameObject::Create("AdsManager");
            ads = adsObject->AddComponent<TestAdsSource>();
            adsObject->AddComponent<AdsManager>();

            lobby = GameObject::Create("BuildPlayer")->AddComponent<FakeLobby>();
            worldLobby = GameObject::Create("WorldLobby");
            worldShop = GameObject::Create("WorldShop");
            worldShop->SetActive(false);
            ShopScreen::Wiring wiring;
            Transform* spot = ShopScreen::BuildStage(&worldShop->transform());
            for (int32_t m = 0; m < static_cast<int32_t>(gd->playerUnits.size()); ++m) {
                SkinControll* model = BuildModel(spot, m, Vector3(0.f));
                models.push_back(model);
                lobby->models.push_back(&model->gameObject());
                wiring.models.push_back(model);
            }

            GameObject* canvasObject = GameObject::Create("Canvas");
            canvasObject->AddComponent<Canvas>();
            canvas = &canvasObject->transform();
            RectTransform* lobbyUi = RectTransform::Of(*GameObject::Create("InterfaceLobby", canvas));
            lobbyUi->SetAnchors(Vector2(0.f), Vector2(1.f));
            lobbyUi->SetSizeDelta(Vector2(0.f));
            interfaceLobby = &lobbyUi->gameObject();

            wiring.lobby = lobby;
            wiring.interfaceLobby = interfaceLobby;
            wiring.worldLobby = worldLobby;
            wiring.worldShop = worldShop;
            view = ShopScreen::Build(canvas, wiring);
            shop = view.shop;
            openButton =
                ShopScreen::BuildOpenButton(&lobbyUi->transform(), {1.f, 0.f}, {-40.f, 300.f}, *shop);
        }
        lobby->UpdateMark();
        Frame();
    }

    // A tap in the middle of what the player sees of `obj`, through the interface's event
    // system: false when something else takes it (hidden, covered, not a button).
    bool Tap(GameObject* obj) {
        if (!obj) return false;
        Button* button = obj->GetComponentInChildren<Button>();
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
    bool TapCard(int k) { return Tap(&shop->buttonSkinShops.at(static_cast<size_t>(k))->gameObject()); }
    bool Shown(const Ref<GameObject>& obj) const { return obj && obj->activeInHierarchy(); }
    ButtonSkinShop& Card(int k) { return *shop->buttonSkinShops.at(static_cast<size_t>(k)); }
    PlayerUnit& Unit(int32_t m) { return gd->playerUnits.at(static_cast<size_t>(m)); }
    // The texture the shop's model of monster `m` shows on its body.
    TextureHandle ModelTexture(int32_t m) {
        const SkinnedPack& body = models.at(static_cast<size_t>(m))->skinneds.at(0);
        return body.meshRenderers.at(0)->material()->GetTexture(Material::BaseMapProperty);
    }
    TextureHandle SkinTextureOf(int32_t m, int32_t skin) {
        return SkinControll::SkinTexture(gd->SkinTexture(m, skin));
    }
    // The skin index the name belongs to, for the monster on show.
    int32_t SkinNamed(const std::string& name) {
        const auto& skins = Unit(gd->selectUnit).skins;
        for (size_t i = 0; i < skins.size(); ++i)
            if (skins[i].nameSkin == name) return static_cast<int32_t>(i);
        return -1;
    }

    GameData* gd = nullptr;
    RecordingCatalogue* catalogue = nullptr;
    TestAdsSource* ads = nullptr;
    FakeLobby* lobby = nullptr;
    Transform* canvas = nullptr;
    GameObject* interfaceLobby = nullptr;
    GameObject* worldLobby = nullptr;
    GameObject* worldShop = nullptr;
    std::vector<SkinControll*> models;
    ShopScreen::View view;
    Shop* shop = nullptr;
    Button* openButton = nullptr;
};

}  // namespace shop_test
