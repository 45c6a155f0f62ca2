/*
 * Connects scene objects to the shared game controller, the settings store and the input state.
 * Coin captions are rebuilt from the controller's balance every frame, while level captions are
 * written once at start. Buttons and the start overlay pass their actions on to the controller or
 * to analytics.
 */
#include "core/SceneHelpers.h"

#include "contracts/ActivAbility.h"
#include "contracts/AmplitudeManager.h"
#include "contracts/XPromoManager.h"
#include "core/GameData.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void LoadScene::Start() {
    if (!nameScene.empty()) SceneManager::LoadScene(nameScene);
}

void RestartScene::Restart() {
    if (!xpromoManager) {
        Debug::Log("RestartScene: no cross-promotion manager to refresh");
        return;
    }
    xpromoManager->DisableXpromoObjects();
    xpromoManager->EnableXpromoObjects();
}

void RestartButton::Restart() {
    AmplitudeManager::Instance->OnLevelRestarted();
    GameData::ins->ReloadLevel();
}

void Finish::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player") && finishUI) finishUI->SetActive(true);
}

void Close::Update() {
    const IAbilityManager* ability = GameData::ins->ability.get();
    // Taps before the ability becomes active are ignored, so they neither hide the overlay nor
    // report a level start.
    if (!ability || !ability->isActive) return;
    if (!Input::GetMouseButtonDown(0)) return;
    AmplitudeManager::Instance->OnLevelStarted();
    gameObject().SetActive(false);
}

void CloseGameObject::Close() {
    gameObject().SetActive(true);
}

void CursorHelp::Update() {
    if (!rectTransform) return;
    RectTransform* rt = rectTransform.get();
    Vector2 screen = Input::mousePosition();
    if (RectTransform* parent = rt->parentRectTransform()) {
        Vector2 local;
        if (parent->ScreenPointToLocalPoint(screen, local)) {
            // anchoredPosition is measured from the anchors' reference point in the parent.
            Rect r = parent->rect();
            // The midpoint of the anchors, in the parent's local space. With a parent rect from
            // (-100, -50) sized 200 by 100 and both anchors at (0, 0), it is (-100, -50), so a
            // pointer at local (0, 0) gives an anchored position of (100, 50).
            Vector2 anchor = r.min() + (rt->anchorMin() + rt->anchorMax()) * 0.5f * r.size();
            rt->SetAnchoredPosition(local - anchor);
        }
    } else {
        rt->SetAnchoredPosition(screen);
    }
    float s = Input::GetMouseButton(0) ? 0.75f : 1.f;
    rt->transform().SetLocalScale(Vector3(s, s, s));
}

void NumLevel::Start() {
    if (auto* text = GetComponent<Text>())
        text->text = "Level " + std::to_string(PlayerPrefs::GetInt("Level", 1));
}

void TextLevel::Start() {
    if (!textCount) return;
    // The text set in the scene becomes the prefix: "Level" with 4 completed levels shows "Level
    // 5".
    _levelText = textCount->text;
    textCount->text = _levelText + " " + std::to_string(GameData::ins->countCloseLevels + 1);
}

void TextCoins::Update() {
    if (textCount) textCount->text = prefix + std::to_string(GameData::ins->coins);
}

void Coins::Awake() {
    Refresh();
}
void Coins::Update() {
    Refresh();
}

void Coins::Refresh() {
    const std::string value = prefix + std::to_string(GameData::ins->coins);
    for (auto& t : _textCountCoin)
        if (t) t->text = value;
}

void Coins::Add() {
    Add(1);
}

void Coins::Add(int count) {
    GameData::ins->AddCoins(count);
    // Shows the balance the controller now holds without waiting for the next Update.
    Refresh();
}
