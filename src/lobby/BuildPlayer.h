// The lobby's controller: one monster on show at a time in its own surroundings, stepped
// through with the next and previous buttons (and the shop's swipe and keys). For the
// monster on show it offers exactly one way on: play the next level and upgrade it when
// it is open; try it for one level for a video while the player has not completed the
// levels it needs; open it for good for a video once they are completed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contracts/LobbyView.h"
#include "contracts/PVPArenaMode.h"
#include "core/GameRecords.h"
#include "platform/core/Core.h"

class AnimateBoostBooton;
class Animator;
class ParticleSystem;
class PowerUp;
class Shop;
class SkinControll;
class Text;

class BuildPlayer : public ILobbyView {
public:
    // Every so often the monster on show strikes out.
    static constexpr float IdleAttackSeconds = 5.f;
    static constexpr const char* PlacementTry = "TryMonster";
    static constexpr const char* PlacementUnlock = "BuyMonster";
    // The open celebration, step by step.
    static constexpr float CelebrationDelay = 0.5f;
    static constexpr float CelebrationShow = 0.3f;
    static constexpr float CelebrationUnlock = 1.2f;
    static constexpr float CelebrationHide = 1.f;
    // The monster shown when the completed levels are a multiple of five: the one the win
    // panel offered after the boss level just won, by ((L + 1) / 5) mod 5.
    static constexpr int32_t BossRewardMonsters[5] = {0, 2, 4, 5, 6};

    // Scene data, one entry per monster number.
    std::vector<Ref<GameObject>> unit;
    std::vector<Ref<Animator>> animatorUnit;
    std::vector<Ref<GameObject>> unitShop;
    std::vector<Ref<GameObject>> world;
    Ref<ParticleSystem> particleOpenBot;
    Ref<GameObject> buttonPlay;
    Ref<GameObject> buttonTry;
    Ref<GameObject> buttonUnlockMonster;
    Ref<GameObject> lockedPanel;
    Ref<GameObject> powerUpPanel;
    Ref<Text> textLevelLock;
    // The label in front of the level number, as the scene wrote it into textLevelLock.
    std::string _levelText;
    bool isLockGame = false;
    Ref<GameObject> animationOpenMonster;
    Ref<PowerUp> powerUp;
    Ref<AnimateBoostBooton> animateBoostBooton;
    std::vector<KitSkinsMonster> kitSkinsMonsters;
    Ref<Shop> shop;
    // Optional: the name of the monster on show.
    Ref<Text> textMonsterName;

    // How the play button reaches the PvP arena: its mode and the way in. The lobby's arena
    // offer wires them; unset, the mode is the remote setting's and the arena scene is
    // loaded as it stands (at two completed levels the offer selects nothing first).
    std::function<PVPArenaMode()> arenaMode;
    std::function<void()> loadArena;

    // Closed monsters dressed during this visit of the lobby.
    int32_t countDress = 0;

    void Awake() override;
    void Start() override;

    void SelectNext() override;
    void SelectPrew() override;
    void UpdateMark() override;
    void OnShopClosed() override;
    void UpdateUI();
    void UpdateSkinLockMonster();
    void DressSkinLockMonster();
    void PlayGame();
    void PlayGameForRent();
    void RentTrue();
    void UnlockMonsterForReward();
    void UnlockMonster();
    void SettingsPopup(bool isOpen);

    // The placement of the trial or open video for the monster on show: the fixed word and
    // the name of the skin it is shown in, when it has that skin.
    std::string PlacementFor(const char* word) const;
    // Whether the open celebration is running.
    bool celebrating() const { return celebrating_; }

private:
    Routine PlayAnimationAttack();
    Routine UnlockUnit();
    void Step(int32_t by);
    void Play();
    // The lobby model of `monster` and its skin applier, when the scene has them.
    SkinControll* LobbySkin(int32_t monster) const;
    int32_t Monsters() const;

    RoutineHandle idleAttack_;
    bool playing_ = false;
    bool celebrating_ = false;
};
