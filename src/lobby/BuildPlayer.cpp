/*
 * Drives the lobby from one shared number, GameData's selectUnit: Step and Start change it, and
 * UpdateMark then rebuilds the models, music, buttons and texts from it. The two video buttons go
 * through OpenRewardedAd and come back in RentTrue or UnlockMonster. Both the play button and a
 * finished trial video leave through Play. Two flags guard the input: isLockGame during the open
 * celebration, and playing_ once a level or the arena has been asked for.
 */
#include "lobby/BuildPlayer.h"

#include <algorithm>

#include "abilities/AnimateBoostBooton.h"
#include "abilities/PowerUp.h"
#include "contracts/AmplitudeManager.h"
#include "contracts/RemoteConfig.h"
#include "core/GameData.h"
#include "core/PauseGame.h"
#include "level/AudioTimer.h"
#include "level/BackMusic.h"
#include "lobby/Shop.h"
#include "lobby/SkinControll.h"
#include "platform/anim/Animator.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/Text.h"

namespace {
void Show(const Ref<GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

// Gives null for an index outside the list as well as for an empty entry, so callers need a single
// check and the scene lists may differ in length.
template <typename T>
T* At(const std::vector<Ref<T>>& list, int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

std::string Upper(std::string text) {
    // Only ASCII letters change; the bytes of accented or non-Latin UTF-8 letters pass through
    // untouched.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}
}  // namespace

int32_t BuildPlayer::Monsters() const {
    const int32_t records = static_cast<int32_t>(GameData::ins->playerUnits.size());
    // The models decide how far the buttons step, but never past the monster records.
    return unit.empty() ? records : std::min(records, static_cast<int32_t>(unit.size()));
}

SkinControll* BuildPlayer::LobbySkin(int32_t monster) const {
    GameObject* model = At(unit, monster);
    return model ? model->GetComponentInChildren<SkinControll>(true) : nullptr;
}

void BuildPlayer::Awake() {
    GameData::ins->isForRent = false;
    // A won level leaves the voices muted behind its win panel.
    BackMusic::ins->Mute(false);
    PauseGame::ins->MuteSound(false);
    // The label is taken before UpdateUI first writes to the text. UpdateUI builds from this copy,
    // so numbers do not pile up behind one another.
    if (textLevelLock) _levelText = textLevelLock->text;
}

void BuildPlayer::Start() {
    UpdateMark();
    GameData& gd = *GameData::ins;
    const int32_t levels = gd.countCloseLevels;
    if (levels % 5 == 0) {
        // At 5 completed levels (5 + 1) / 5 is 1, which picks monster 2; at 20 it is 4, which
        // picks monster 6; at 25 it is 5, which wraps to index 0. Zero levels also pass the test
        // and pick monster 0.
        const int32_t pick = BossRewardMonsters[((levels + 1) / 5) % 5];
        if (pick < Monsters()) {
            gd.selectUnit = pick;
            UpdateMark();
        }
    }
    AmplitudeManager::Instance->Lobby_Loaded();
}

void BuildPlayer::SelectNext() {
    if (isLockGame) return;
    Step(+1);
    AmplitudeManager::Instance->Button_Next_Monster();
    UpdateMark();
}

void BuildPlayer::SelectPrew() {
    if (isLockGame) return;
    Step(-1);
    AmplitudeManager::Instance->Button_Previous_Monster();
    UpdateMark();
}

void BuildPlayer::Step(int32_t by) {
    const int32_t n = Monsters();
    if (n <= 0) return;
    int32_t& s = GameData::ins->selectUnit;
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // With 7 monsters, stepping back from 0 gives -1, then 6; stepping on from 6 gives 0.
    s = ((s + by) % n + n) % n;
}

void BuildPlayer::UpdateMark() {
    GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    // An unknown number leaves the previous monster on show, with nothing half updated.
    if (s < 0 || s >= static_cast<int32_t>(gd.playerUnits.size())) {
        Debug::LogWarning("BuildPlayer: there is no monster " + std::to_string(s) + " to show");
        return;
    }
    BackMusic::ins->SetMusic(s);
    // Entries are matched by index, so a list too short for this monster simply ends up with
    // everything hidden.
    for (const auto* list : {&unit, &unitShop, &world})
        for (size_t i = 0; i < list->size(); ++i) Show((*list)[i], static_cast<int32_t>(i) == s);
    // While the shop is open the lobby model is not dressed and countOpenLobby does not advance;
    // OnShopClosed dresses the model afterwards.
    if (!shop || !shop->IsOpen()) UpdateSkinLockMonster();
    gd.UpdateParam();
    if (particleOpenBot) {
        particleOpenBot->gameObject().SetActive(true);
        particleOpenBot->Play(true);
    }
    UpdateUI();
    if (powerUp) powerUp->UpdateInfo();
    // Stopping the old loop keeps a single one running and restarts its wait, so the next idle
    // strike comes a full interval after the one triggered below.
    StopRoutine(idleAttack_);
    idleAttack_ = StartRoutine(PlayAnimationAttack());
    if (animateBoostBooton) animateBoostBooton->Play();
    AudioTimer::ins->PlayMonster();
    if (Animator* animator = At(animatorUnit, s)) animator->SetTrigger("Hit");
    if (textMonsterName) textMonsterName->text = Upper(gd.playerUnits[s].nameMonster);
}

void BuildPlayer::UpdateUI() {
    GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    if (s < 0 || s >= static_cast<int32_t>(gd.playerLevels.size())) return;
    const PlayerLevel& level = gd.playerLevels[s];
    // Being open outranks the level count, so a monster opened early gets the play button. For a
    // closed one needing 10 levels, 9 completed give the locked panel and the trial button, and 10
    // give the unlock button.
    if (level.isOpen) {
        Show(buttonPlay, true);
        Show(powerUpPanel, true);
        Show(buttonTry, false);
        Show(lockedPanel, false);
        Show(buttonUnlockMonster, false);
        return;
    }
    if (gd.countCloseLevels < level.sumOpenLevel) {
        Show(lockedPanel, true);
        if (textLevelLock) textLevelLock->text = _levelText + " " + std::to_string(level.sumOpenLevel);
        Show(buttonTry, true);
        Show(buttonUnlockMonster, false);
    } else {
        Show(lockedPanel, false);
        Show(buttonTry, false);
        Show(buttonUnlockMonster, true);
    }
    Show(buttonPlay, false);
    Show(powerUpPanel, false);
}

void BuildPlayer::UpdateSkinLockMonster() {
    GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    if (s < 0 || s >= static_cast<int32_t>(kitSkinsMonsters.size())) return;
    if (kitSkinsMonsters[static_cast<size_t>(s)].skins.empty()) return;
    PlayerLevel& level = gd.playerLevels[s];
    // An open monster is the player's own, whatever level it was opened at (a boss win can
    // give it early): it shows the skin it wears, and nothing here may undo that skin.
    if (gd.countCloseLevels >= level.sumOpenLevel || level.isOpen) {
        if (SkinControll* skin = LobbySkin(s)) skin->UpdateSkin();
        return;
    }
    // Counted before dressing, so each showing moves one skin on through the kit. With three
    // skins, a counter going from 0 to 1 shows the second, and at 3 the order starts again with
    // the first.
    ++level.countOpenLobby;
    DressSkinLockMonster();
}

void BuildPlayer::DressSkinLockMonster() {
    GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    if (s < 0 || s >= static_cast<int32_t>(kitSkinsMonsters.size())) return;
    const std::vector<int32_t>& order = kitSkinsMonsters[static_cast<size_t>(s)].skins;
    if (order.empty()) return;
    PlayerLevel& level = gd.playerLevels[s];
    const int32_t skin =
        order[static_cast<size_t>(level.countOpenLobby % static_cast<int32_t>(order.size()))];
    if (SkinControll* model = LobbySkin(s)) model->UpdateSkin(skin);
    // PlacementFor reads this later to name the offered skin in the video's placement.
    level.numLockSkinMonster = skin;
    // The first dressing of a visit leaves the worn skin alone; later ones take it off, so
    // that a trial of the monster plays it in the skin it was offered in.
    if (countDress > 0) gd.playerUnits[s].numSkin = 0;
    ++countDress;
}

void BuildPlayer::OnShopClosed() {
    if (powerUp) powerUp->UpdateInfo();
    GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    if (s < 0 || s >= static_cast<int32_t>(gd.playerUnits.size())) return;
    // The shop may have stepped to another monster and changed what it wears: the lobby's
    // model shows what a level would show it in.
    if (SkinControll* model = LobbySkin(s)) {
        // A closed monster with no skin above 0 is shown in the offered skin; any other wears its
        // own.
        if (!gd.IsOpenMonster(s) && gd.playerUnits[s].numSkin <= 0)
            model->UpdateSkin(gd.NumSkinLockMonster());
        else
            model->UpdateSkin();
    }
    UpdateUI();
}

Routine BuildPlayer::PlayAnimationAttack() {
    while (true) {
        co_await WaitForSeconds(IdleAttackSeconds);
        // The selection is read after the wait, not before it, so the strike goes to whichever
        // monster is on show by then.
        if (Animator* animator = At(animatorUnit, GameData::ins->selectUnit)) animator->SetTrigger("Hit");
    }
}

void BuildPlayer::PlayGame() {
    if (isLockGame) return;
    // A second tap before the scene has changed would ask for it again.
    if (playing_) return;
    AmplitudeManager::Instance->OnLevelStartedPlayButton();
    Play();
}

void BuildPlayer::Play() {
    // Nothing in this class clears the flag again, so once set, the play and video buttons stay
    // dead for the rest of this object's life.
    playing_ = true;
    const PVPArenaMode mode = arenaMode ? arenaMode() : IRemoteConfig::Instance->PvpArenaMode;
    // The arena replaces the level at exactly two completed levels, and only when its mode is not
    // None; one or three completed levels load a level as usual.
    if (GameData::ins->countCloseLevels == 2 && mode != PVPArenaMode::None) {
        if (loadArena)
            loadArena();
        else
            SceneManager::LoadScene(GameData::ArenaScene);
        return;
    }
    GameData::ins->LoadLevel();
}

std::string BuildPlayer::PlacementFor(const char* word) const {
    const GameData& gd = *GameData::ins;
    const int32_t s = gd.selectUnit;
    // The skin name follows the word without a separator: a skin named "Red" turns "TryMonster"
    // into "TryMonsterRed".
    std::string placement = word;
    if (s < 0 || s >= static_cast<int32_t>(gd.playerLevels.size())) return placement;
    const int32_t skin = gd.playerLevels[s].numLockSkinMonster;
    if (skin >= 0 && gd.IsExistsSkin(skin)) placement += gd.GetNameSkin(skin);
    return placement;
}

void BuildPlayer::PlayGameForRent() {
    if (isLockGame || playing_) return;
    AmplitudeManager::Instance->Button_Try_Monster();
    // The video may end after the lobby is gone, so the callback holds a Ref and tests it before
    // use.
    Ref<BuildPlayer> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->RentTrue();
        },
        PlacementFor(PlacementTry));
}

void BuildPlayer::RentTrue() {
    if (playing_) return;
    // Must be set before Play leaves the lobby; Awake clears it on the next visit, which limits
    // the trial.
    GameData::ins->isForRent = true;
    AmplitudeManager::Instance->RV_Completed_Try_Monster();
    Play();
}

void BuildPlayer::UnlockMonsterForReward() {
    if (isLockGame || playing_) return;
    AmplitudeManager::Instance->Button_Unlock_Monster();
    Ref<BuildPlayer> self(this);
    GameData::ins->OpenRewardedAd(
        [self] {
            if (self) self->UnlockMonster();
        },
        PlacementFor(PlacementUnlock));
}

void BuildPlayer::UnlockMonster() {
    // Saved before the celebration starts, so leaving halfway through does not lose the monster.
    GameData::ins->SaveOpenMonster(GameData::ins->selectUnit);
    StartRoutine(UnlockUnit());
}

Routine BuildPlayer::UnlockUnit() {
    // The lobby holds still while the new monster is celebrated.
    isLockGame = true;
    // Counted from here, the display is refreshed at 0.5 s, the animation appears at 0.8 s, input
    // returns at 2.0 s and the animation goes at 3.0 s. celebrating_ therefore outlasts isLockGame
    // by a second.
    celebrating_ = true;
    co_await WaitForSeconds(CelebrationDelay);
    UpdateMark();
    co_await WaitForSeconds(CelebrationShow);
    Show(animationOpenMonster, true);
    co_await WaitForSeconds(CelebrationUnlock);
    isLockGame = false;
    co_await WaitForSeconds(CelebrationHide);
    Show(animationOpenMonster, false);
    celebrating_ = false;
}

void BuildPlayer::SettingsPopup(bool isOpen) {
    PauseGame::ins->MuteSound(isOpen);
}
