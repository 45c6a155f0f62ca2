/*
 * Shows and sells the three upgrades of the selected monster. A redraw hides the purchase widgets
 * of all rows, then gives each row its maximum, video or coin state from the stored level, the
 * coins and the lock. Coin purchases check the level cap and the balance before paying, while
 * video purchases wait for the ad's reward callback; both end in one upgrade step that raises the
 * level, sets the lock, redraws and saves. Coins changed elsewhere are noticed late in the frame
 * by comparing them with the last drawn amount.
 */
#include "abilities/PowerUp.h"

#include <string>

#include "contracts/AmplitudeManager.h"
#include "contracts/Placements.h"
#include "core/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/Text.h"

static_assert(PowerUp::MaxShownLevel == GameData::MaxUpgradeLevel + 1,
              "the shown level is the stored one + 1");

namespace {

constexpr Color kPriceAffordable = Color::White();
constexpr Color kPriceShort = Color::Hex(0xFF4D4D);

void Show(const Ref<GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

void PlayEffect(const Ref<ParticleSystem>& effect) {
    if (!effect) return;
    // The object is switched on before playing, since the effect may sit on an inactive one.
    effect->gameObject().SetActive(true);
    // From the start of a burst again, even when the last one is still fading.
    effect->Stop(true, true);
    effect->Play();
}

}  // namespace

// ---------------------------------------------------------------- prices

// The first levels are cheaper (the first of damage and health, the first two of speed); from
// the third on the price stays flat.
int32_t PowerUp::ValueCoinsDamage(int32_t level) {
    return level <= 1 ? 500 : 1000;
}

int32_t PowerUp::ValueCoinsHealth(int32_t level) {
    return level <= 1 ? 250 : 500;
}

int32_t PowerUp::ValueCoinsSpeed(int32_t level) {
    if (level <= 1) return 100;
    return level == 2 ? 250 : 500;
}

// Takes the shown level, which is one above the stored one: stored damage 1 is shown as 2 and
// costs 1000.
int32_t PowerUp::Price(Stat stat, int32_t shownLevel) {
    switch (stat) {
        case Stat::Damage:
            return ValueCoinsDamage(shownLevel);
        case Stat::Health:
            return ValueCoinsHealth(shownLevel);
        case Stat::Speed:
            return ValueCoinsSpeed(shownLevel);
    }
    return 0;
}

// ---------------------------------------------------------------- the rows

ButtonPowerUp& PowerUp::Row(Stat stat) {
    switch (stat) {
        case Stat::Damage:
            return buttonDamageUps;
        case Stat::Health:
            return buttonHealthUps;
        case Stat::Speed:
            break;
    }
    return buttonSpeedUps;
}

// Returns a reference into the monster's record, so that the upgrade step can raise the level
// through it.
int32_t& PowerUp::StoredLevel(PlayerUnit& unit, Stat stat) {
    switch (stat) {
        case Stat::Damage:
            return unit.damage_level;
        case Stat::Health:
            return unit.health_level;
        case Stat::Speed:
            break;
    }
    return unit.speed_level;
}

// The lock holds the value countCloseLevels had at the stat's last upgrade. The row compares it
// with the current count to decide whether coins are accepted.
int32_t& PowerUp::Lock(PlayerUnit& unit, Stat stat) {
    switch (stat) {
        case Stat::Damage:
            return unit.levelLock_damage;
        case Stat::Health:
            return unit.levelLock_health;
        case Stat::Speed:
            break;
    }
    return unit.levelLock_speed;
}

// Null when the selection lies outside the table, so callers check it first. The pointer leads
// into the vector and must not be kept across a change of its size.
PlayerUnit* PowerUp::Selected() const {
    GameData& gd = *GameData::ins;
    if (gd.selectUnit < 0 || gd.selectUnit >= static_cast<int32_t>(gd.playerUnits.size())) return nullptr;
    return &gd.playerUnits[static_cast<size_t>(gd.selectUnit)];
}

void PowerUp::Start() {
    UpdateInfo();
}

void PowerUp::LateUpdate() {
    // Comparing with the amount last drawn avoids rebuilding the texts on frames where nothing was
    // paid or earned.
    if (GameData::ins->coins != saveCoint) UpdateInfo();
}

void PowerUp::DisableButtons() {
    for (ButtonPowerUp* row : {&buttonDamageUps, &buttonHealthUps, &buttonSpeedUps}) {
        Show(row->coin, false);
        Show(row->video, false);
        Show(row->max, false);
        Show(row->indicator, false);
    }
}

void PowerUp::UpdateInfo() {
    // Remembered before drawing, so the late check stays quiet until the coins change again.
    saveCoint = GameData::ins->coins;
    // Showing a row only switches widgets on, so anything left from the previous state has to be
    // hidden first.
    DisableButtons();
    for (Stat stat : {Stat::Damage, Stat::Health, Stat::Speed}) ShowRow(stat);
}

void PowerUp::ShowRow(Stat stat) {
    PlayerUnit* unit = Selected();
    if (!unit) return;
    GameData& gd = *GameData::ins;
    ButtonPowerUp& row = Row(stat);
    const int32_t shown = StoredLevel(*unit, stat) + 1;
    const int32_t price = Price(stat, shown);
    if (row.level) row.level->text = std::to_string(shown);
    if (row.value) row.value->text = std::to_string(price);
    if (row.back_level) row.back_level->color = colorStandart;
    // The cap is tested before the price matters: stored level 19 is shown as 20 and gets the
    // maximum badge, whatever the coins.
    if (shown >= MaxShownLevel) {
        Show(row.max, true);
        return;
    }
    const bool coinsShort = gd.coins < price;
    if (row.value) row.value->color = coinsShort ? kPriceShort : kPriceAffordable;
    // An upgrade bought at count 7 stores 7, and 7 >= 7 keeps the row on video until the count
    // reaches 8. Too few coins lead to the same video button.
    if (Lock(*unit, stat) >= gd.countCloseLevels || coinsShort) {
        Show(row.video, true);
        return;
    }
    Show(row.coin, true);
    Show(row.indicator, true);
    if (row.back_level) row.back_level->color = colorBuyCoins;
}

// ---------------------------------------------------------------- buying

void PowerUp::UpDamageCoin() {
    BuyForCoins(Stat::Damage);
}
void PowerUp::UpHealthCoin() {
    BuyForCoins(Stat::Health);
}
void PowerUp::UpSpeedCoin() {
    BuyForCoins(Stat::Speed);
}
void PowerUp::UpDamageVideo() {
    BuyForVideo(Stat::Damage);
}
void PowerUp::UpHealthVideo() {
    BuyForVideo(Stat::Health);
}
void PowerUp::UpSpeedVideo() {
    BuyForVideo(Stat::Speed);
}

// The click is reported before any check, so a press that buys nothing is counted too.
void PowerUp::BuyForCoins(Stat stat) {
    AmplitudeManager& catalogue = *AmplitudeManager::Instance;
    switch (stat) {
        case Stat::Damage:
            catalogue.Button_DamageUpgrade(true);
            Debug::Log("Click Up Damage!");
            break;
        case Stat::Health:
            catalogue.Button_HealthUpgrade(true);
            break;
        case Stat::Speed:
            catalogue.Button_SpeedUpgrade(true);
            break;
    }
    PlayerUnit* unit = Selected();
    if (!unit) return;
    // A maxed stat has nothing left to sell: no coins are taken for an upgrade that cannot happen.
    const int32_t shown = StoredLevel(*unit, stat) + 1;
    if (shown >= MaxShownLevel) return;
    GameData& gd = *GameData::ins;
    const int32_t price = Price(stat, shown);
    if (gd.coins < price) {
        Debug::Log("NoMoney");
        // The row's own animator signals the refusal; levels, coins and locks stay as they were.
        if (Animator* shake = Row(stat).animError.get()) shake->SetTrigger("Play");
        return;
    }
    // Paid before the upgrade, because that step redraws all three rows from the remaining coins.
    gd.coins -= price;
    Upgrade(stat);
}

void PowerUp::BuyForVideo(Stat stat) {
    AmplitudeManager& catalogue = *AmplitudeManager::Instance;
    // The reward looks the panel up again when it arrives: the lobby may be gone by then.
    Ref<PowerUp> self(this);
    switch (stat) {
        case Stat::Damage:
            catalogue.Button_DamageUpgrade(false);
            GameData::ins->OpenRewardedAd(
                [self] {
                    if (self) self->FinishRV_Damage();
                },
                Placements::UpDamage);
            break;
        case Stat::Health:
            catalogue.Button_HealthUpgrade(false);
            GameData::ins->OpenRewardedAd(
                [self] {
                    if (self) self->FinishRV_Health();
                },
                Placements::UpHealth);
            break;
        case Stat::Speed:
            catalogue.Button_SpeedUpgrade(false);
            GameData::ins->OpenRewardedAd(
                [self] {
                    if (self) self->FinishRV_Speed();
                },
                Placements::UpSpeed);
            break;
    }
}

// Runs from the ad's reward callback: the completed view is reported first, then the level is
// raised without touching the coins.
void PowerUp::FinishRV_Damage() {
    AmplitudeManager::Instance->RV_Completed_DamageUpgrade();
    UpDamage();
}
void PowerUp::FinishRV_Health() {
    AmplitudeManager::Instance->RV_Completed_HealthUpgrade();
    UpHealth();
}
void PowerUp::FinishRV_Speed() {
    AmplitudeManager::Instance->RV_Completed_SpeedUpgrade();
    UpSpeed();
}

void PowerUp::UpDamage() {
    Upgrade(Stat::Damage);
}
void PowerUp::UpHealth() {
    Upgrade(Stat::Health);
}
void PowerUp::UpSpeed() {
    Upgrade(Stat::Speed);
}

// Shared end of both ways to buy. It looks the monster up afresh, so a video reward goes to
// whichever monster is selected when it arrives.
void PowerUp::Upgrade(Stat stat) {
    PlayerUnit* unit = Selected();
    if (!unit) return;
    int32_t& level = StoredLevel(*unit, stat);
    // A video that completes after the stat was maxed some other way pays nothing more.
    if (level >= GameData::MaxUpgradeLevel) {
        // Redrawn even without a change, so that the row shows its maximum state.
        UpdateInfo();
        return;
    }
    level += 1;
    // Locks the stat against coins at the current count; this must precede the redraw, which reads
    // it.
    Lock(*unit, stat) = GameData::ins->countCloseLevels;
    PlayEffect(Row(stat).effect);
    PlayEffect(effectUnit);
    UpdateInfo();
    // Saved last, once both the level and the lock have their new values.
    GameData::ins->SavePowerUp();
}
