// A level scene holding nothing but the ability draw as the level builder lays it out:
// the game controller, a recording event catalogue, an ad source that answers rewarded
// videos on demand, a screen canvas with a joystick, and the popup with its manager.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../ads/TestAdsSource.h"
#include "abilities/AbilityButton.h"
#include "abilities/AbilityManager.h"
#include "abilities/AbilityPopup.h"
#include "ads/AdsManager.h"
#include "contracts/AbilityControll.h"
#include "core/GameData.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "support/RecordingCatalogue.h"

namespace draw_test {

// The in-level controls as the flying icons reach them.
class RecordingControls : public IAbilityControll {
public:
    std::vector<Ability::Special> activated;
    std::vector<double> times;
    void Activate(const Ability& ability) override {
        activated.push_back(ability.special);
        times.push_back(Time::time());
    }
    void Deactivate() override {}
};

inline Ability MakeOffer(Ability::Special kind, Ability::Price price, int32_t priceCount = 0) {
    Ability a;
    a.special = kind;
    a.name = AbilityKindName(kind);
    a.price = price;
    a.priceCount = priceCount;
    if (kind == Ability::Special::Damage) a.upDamage = 1;
    if (kind == Ability::Special::Health) a.upHealth = 1;
    if (kind == Ability::Special::Speed) a.upSpeed = 0.1f;
    if (kind == Ability::Special::Throw || kind == Ability::Special::Shoot) a.timer = 5.f;
    return a;
}

inline KitAbility Set(std::vector<Ability> offers) {
    return KitAbility{std::move(offers)};
}

class DrawFixture : public GameFixture {
public:
    // The draw with the shipped catalogue and one set for every level, round[0] first.
    static AbilityPopupDef With(std::vector<KitAbility> rounds, KitAbility special = {}) {
        AbilityPopupDef def;
        def.catalogue = AbilityPopup::DefaultCatalogue();
        def.abilitiesRound = std::move(rounds);
        def.abilitiesSpecial = std::move(special);
        return def;
    }

protected:
    void SetUp() override {
        GameFixture::SetUp();
        Time::SetTimeScale(1.f);
        game = MakeGameData();
        // Its start would load the first scene over the test's.
        game->SetEnabled(false);
    }
    void TearDown() override {
        Time::SetTimeScale(1.f);
        GameFixture::TearDown();
    }

    // Loads `scene` holding the draw after `completed` levels; its start (the popup) runs
    // with the first frame.
    // `extra` adds to the scene (the level's objects).
    void OpenDraw(int completed, const AbilityPopupDef& def, const std::string& scene = "Level_2",
                  std::function<void()> extra = nullptr) {
        game->countCloseLevels = completed;
        SceneManager::RegisterScene(scene, [this, def, extra](Scene&) {
            if (extra) extra();
            catalogue = GameObject::Create("Catalogue")->AddComponent<RecordingCatalogue>();
            auto* ads = GameObject::Create("Ads");
            source = ads->AddComponent<TestAdsSource>();
            ads->AddComponent<AdsManager>();
            GameObject* canvas = GameObject::Create("Canvas");
            canvas->AddComponent<Canvas>();
            RectTransform::Of(*canvas);
            GameObject* stick = GameObject::Create("Joystick", &canvas->transform());
            joystick = stick->AddComponent<FloatingJoystick>();
            manager = AbilityPopup::Build(canvas->transform(), def, joystick);
            controls = manager->gameObject().AddComponent<RecordingControls>();
            manager->abilityControll = controls;
        });
        ASSERT_TRUE(engine->LoadSceneNow(scene));
        Frame();
    }

    AbilityButton& Card(int j) { return *manager->abilityButtons.at(static_cast<size_t>(j)); }
    // Which buy control offer j shows: "coin", "video", "free" or "none" (or "several").
    std::string Control(int j) {
        AbilityButton& b = Card(j);
        std::vector<std::string> shown;
        if (b.buttonCoin->activeSelf()) shown.push_back("coin");
        if (b.buttonReward->activeSelf()) shown.push_back("video");
        if (b.buttonFree->activeSelf()) shown.push_back("free");
        if (shown.empty()) return "none";
        return shown.size() == 1 ? shown.front() : "several";
    }
    // A tap on a control, as the pointer presses it.
    static bool Press(const Ref<GameObject>& control) {
        if (!control) return false;
        auto* button = control->GetComponent<Button>();
        return button && button->Press();
    }
    // The first level builds no popup at all.
    bool PopupShown() const { return manager->abilityUI && manager->abilityUI->activeSelf(); }

    GameData* game = nullptr;
    RecordingCatalogue* catalogue = nullptr;
    TestAdsSource* source = nullptr;
    FloatingJoystick* joystick = nullptr;
    AbilityManager* manager = nullptr;
    RecordingControls* controls = nullptr;
};

}  // namespace draw_test
