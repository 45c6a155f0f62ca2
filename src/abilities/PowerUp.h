// The lobby's upgrade panel: damage, health and speed of the selected monster, each
// bought for coins or for a rewarded video from shown level 1 to 20. After an upgrade
// the same stat is offered only for a video until another level is completed.
#pragma once

#include <cstdint>

#include "platform/core/Core.h"

class Animator;
class Image;
class ParticleSystem;
class Text;
struct PlayerUnit;

// One stat's row of the panel.
struct ButtonPowerUp {
    Ref<Text> level;
    Ref<Text> value;
    Ref<GameObject> coin;
    Ref<GameObject> video;
    Ref<GameObject> max;
    Ref<ParticleSystem> effect;
    Ref<Image> back_level;
    Ref<GameObject> indicator;
    Ref<Animator> animError;
};

class PowerUp : public Component {
public:
    ButtonPowerUp buttonDamageUps;
    ButtonPowerUp buttonHealthUps;
    ButtonPowerUp buttonSpeedUps;
    Ref<ParticleSystem> effectUnit;
    Color colorBuyCoins = Color::Hex(0x35C759);
    Color colorStandart = Color::Hex(0x5A6B8C);
    int32_t saveCoint = 0;

    // The last shown level; the stored level runs one below it.
    static constexpr int32_t MaxShownLevel = 20;

    void Start() override;
    // Late in the frame, so coins paid by anything during the frame show in the frame drawn.
    void LateUpdate() override;

    void UpdateInfo();
    void DisableButtons();

    void UpDamageCoin();
    void UpHealthCoin();
    void UpSpeedCoin();
    void UpDamageVideo();
    void UpHealthVideo();
    void UpSpeedVideo();
    void FinishRV_Damage();
    void FinishRV_Health();
    void FinishRV_Speed();
    void UpDamage();
    void UpHealth();
    void UpSpeed();

    // Coin prices by shown level.
    static int32_t ValueCoinsDamage(int32_t level);
    static int32_t ValueCoinsHealth(int32_t level);
    static int32_t ValueCoinsSpeed(int32_t level);

private:
    enum class Stat { Damage, Health, Speed };
    ButtonPowerUp& Row(Stat stat);
    static int32_t& StoredLevel(PlayerUnit& unit, Stat stat);
    static int32_t& Lock(PlayerUnit& unit, Stat stat);
    static int32_t Price(Stat stat, int32_t shownLevel);
    // Null for the quiet stand-in's monster table when it has none.
    PlayerUnit* Selected() const;
    void ShowRow(Stat stat);
    void BuyForCoins(Stat stat);
    void BuyForVideo(Stat stat);
    void Upgrade(Stat stat);
};
