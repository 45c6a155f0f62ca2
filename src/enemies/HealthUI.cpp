/*
 * Polls the enemy's health each frame and turns changes into a number, a fill and an opacity.
 * Awake finds what the scene left unset and, for opponents with a flag, passes on a picked
 * identity. Update takes the first positive health as the maximum and afterwards compares each
 * reading with the previous one.
 */
#include "enemies/HealthUI.h"

#include <algorithm>
#include <string>

#include "contracts/IEnemy.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

std::function<PlayerInfo()> HealthUI::identityPicker;

void HealthUI::Awake() {
    if (!enemy) enemy = GetComponentInParent<IEnemy>();
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    SetAlpha(0.f);
    if (goFlag) goFlag->SetActive(useFlag);
    // Comes after the enemy lookup above, because the identity is handed to that enemy.
    if (useFlag) GiveIdentity();
}

void HealthUI::GiveIdentity() {
    if (!identityPicker) {
        Debug::LogWarning("HealthUI \"" + name() +
                          "\": no name-and-country picker; the opponent keeps its identity");
        return;
    }
    const PlayerInfo info = identityPicker();
    if (imgFlag) imgFlag->sprite = info.countrySprite;
    if (nameUnit) nameUnit->text = info.playerName;
    if (enemy) {
        enemy->SetInfoUnit(info);
    } else {
        Debug::LogWarning("HealthUI \"" + name() + "\": no opponent to hand the identity \"" +
                          info.playerName + "\" to");
    }
}

void HealthUI::SetAlpha(float alpha) {
    if (canvasGroup) canvasGroup->SetAlpha(alpha);
}

// Update calls this only with a positive maxHP, so the division holds: 30 of 40 fills 0.75.
// Replacing a text or image also forces a redraw, since the last targets are compared too.
void HealthUI::Show(int32_t shown) {
    if (shown == shownHp_ && maxHP == shownMax_ && textHP == shownText_ && lineHP == shownLine_) return;
    if (textHP) textHP->text = std::to_string(shown);
    if (lineHP) lineHP->SetFillAmount(static_cast<float>(shown) / static_cast<float>(maxHP));
    shownHp_ = shown;
    shownMax_ = maxHP;
    shownText_ = textHP;
    shownLine_ = lineHP;
}

float HealthUI::Alpha() const {
    return canvasGroup ? canvasGroup->alpha() : 0.f;
}

void HealthUI::Ahead() const {
    enemy.PrefetchTarget();
    canvasGroup.PrefetchTarget();
    textHP.PrefetchTarget();
    lineHP.PrefetchTarget();
}

void HealthUI::Update() {
    if (!enemy) {
        SetAlpha(0.f);
        return;
    }
    const int32_t health = enemy->GetHealth();
    if (maxHP <= 0) {
        // The enemy sets its health at its own start; until a maximum is known there is
        // nothing to show.
        maxHP = health;
        // Storing the first reading keeps it from counting as a change and flashing the bar.
        saveHp = health;
        SetAlpha(0.f);
        return;
    }
    Show(std::max(health, 0));
    if (health != saveHp) SetAlpha(1.f);
    SetAlpha(Alpha() - FadeRate * Time::deltaTime());
    // Runs after the fade so that it wins while the enemy lives. At zero health it stops applying
    // and the bar fades out.
    if (allTime && health > 0) SetAlpha(1.f);
    saveHp = health;
    if (health <= 0 && goFlag) goFlag->SetActive(false);
}
