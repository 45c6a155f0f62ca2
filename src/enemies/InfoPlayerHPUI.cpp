#include "enemies/InfoPlayerHPUI.h"
#include "level/Room.h"

#include "core/GameData.h"
#include "level/Player.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

void InfoPlayerHPUI::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
}

void InfoPlayerHPUI::Start() {
    UpdateMaxHP();
}

void InfoPlayerHPUI::UpdateMaxHP() {
    hp_save = 1.f;
    if (canvasGroup) canvasGroup->SetAlpha(0.f);
}

void InfoPlayerHPUI::LateUpdate() {
    const float dt = Time::deltaTime();
    hp_save = Mathf::MoveTowards(hp_save, fillHp, FillRate * dt);
    if (canvasGroup) {
        // Exactly full means nothing has been lost (or all of it came back).
        const bool hide = hp_save == 1.f || hp_save <= 0.f;
        canvasGroup->SetAlpha(canvasGroup->alpha() + (hide ? -HideRate * dt : ShowRate * dt));
    }
    if (lineHP) lineHP->SetFillAmount(hp_save);

    Player* monster = LevelPlayer();
    if (!monster) return;
    if (monster->pointUI)
        if (Camera* camera = Camera::main())
            transform().SetPosition(camera->WorldToScreenPoint(monster->pointUI->transform().position()));
    const int32_t maxHealth = monster->MaxHealth();
    // A maximum of zero or less would make the bar meaningless; show it empty.
    fillHp = maxHealth > 0 ? static_cast<float>(monster->Hp()) / static_cast<float>(maxHealth) : 0.f;
}
