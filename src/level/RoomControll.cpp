/*
 * Holds the state of one level and decides how it ends. ScanScene registers opponents, items,
 * hearts and navigation points; opponents leave through EnemyDestroy, and the last one starts
 * EndRoom, AfterShowReview, an optional interstitial and then ShowWinLevel. A loss goes through
 * GameOver to ShowGameOver and can be undone by Revive. isWinOver is set as soon as the win is
 * decided; isGameOver alone means a loss, and both together a win whose sequence has moved past
 * the review.
 */
#include "level/RoomControll.h"

#include <algorithm>

#include "contracts/ActivAbility.h"
#include "contracts/AmplitudeManager.h"
#include "contracts/GameReviewManager.h"
#include "contracts/IAdsFacade.h"
#include "contracts/IEnemy.h"
#include "contracts/IHeartHealth.h"
#include "contracts/RemoteConfig.h"
#include "core/GameData.h"
#include "core/PauseGame.h"
#include "level/AudioTimer.h"
#include "level/BackMusic.h"
#include "level/Player.h"
#include "platform/physics/Collider.h"
#include "platform/sdk/AdMediationEvents.h"

namespace {

void MuteMusic(bool mute) {
    BackMusic::ins->Mute(mute);
}

void MuteVoices(bool mute) {
    PauseGame::ins->MuteSound(mute);
}

// Brings a panel to the front of its siblings and shows it; a panel the scene did not set is skipped.
void ShowPanel(const Ref<GameObject>& panel, const char* what) {
    if (!panel) {
        Debug::LogWarning(std::string("RoomControll: no ") + what + " panel to show");
        return;
    }
    panel->transform().SetAsLastSibling();
    panel->SetActive(true);
}

// The opponent nearest to `from`; on equal distances the earlier registry entry wins.
IEnemy* Nearest(const std::vector<Ref<IEnemy>>& list, const Vector3& from, float* distanceOut) {
    IEnemy* best = nullptr;
    float bestDistance = 0.f;
    for (const auto& ref : list) {
        IEnemy* e = ref.get();
        if (!e) continue;
        const float d = VecMath::Distance(e->transform().position(), from);
        if (!best || d < bestDistance) {
            best = e;
            bestDistance = d;
        }
    }
    // Stays 0 when nothing was found, so a caller must test the returned pointer before the
    // distance.
    if (distanceOut) *distanceOut = bestDistance;
    return best;
}

}  // namespace

// Opponents beaten so far: with 5 at the scan and 2 still listed this is 3. The list is read from
// the registered controller, or from this one when none is registered.
int32_t RoomControll::countGhost() const {
    const RoomControll* room = GameData::ins->roomControll ? GameData::ins->roomControll.get() : this;
    return maxCountGhost - static_cast<int32_t>(room->enemies.size());
}

int32_t RoomControll::CounterCLAIM() const {
    return isBossLevel ? 5 : countGhost();
}

void RoomControll::Awake() {
    GameData::ins->roomControll = this;
}

// The handlers capture this, so OnDisable has to reset the subscriptions before the object goes
// away. Both failure events lead to the same handler, as either one means the win panel must come
// without an ad.
void RoomControll::OnEnable() {
    AdMediationEvents& ads = AdMediationEvents::Current();
    adSubscriptions_[0] = ads.OnInterstitialHiddenEvent.Subscribe(
        [this](const std::string&, const AdInfo&) { OnInterstitialHidden(); });
    adSubscriptions_[1] = ads.OnInterstitialLoadFailedEvent.Subscribe(
        [this](const std::string&, const AdErrorInfo&) { OnInterstitialFailed(); });
    adSubscriptions_[2] = ads.OnInterstitialAdFailedToDisplayEvent.Subscribe(
        [this](const std::string&, const AdErrorInfo&, const AdInfo&) { OnInterstitialFailed(); });
}

void RoomControll::OnDisable() {
    for (Subscription& s : adSubscriptions_) s.Reset();
}

void RoomControll::OnDestroy() {
    if (GameData::ins->roomControll.get() == this) GameData::ins->roomControll.reset();
}

void RoomControll::Start() {
    if (!scanned_) ScanScene();
}

void RoomControll::ScanScene() {
    // Once per level: an early NewPosition may have scanned before Start, and a second
    // scan would register every opponent twice.
    if (scanned_) return;
    scanned_ = true;
    for (IEnemy* e : FindObjectsOfType<IEnemy>()) {
        // Boxes go to a list of their own: they take barrel damage but do not count towards
        // maxCountGhost or the win.
        if (e->isBox) {
            items.emplace_back(e);
        } else {
            enemies.emplace_back(e);
        }
    }
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Health")) heartHealth.emplace_back(go);
    for (GameObject* go : GameObject::FindGameObjectsWithTag("PointWay")) pointsNav.emplace_back(go);
    maxCountGhost = static_cast<int32_t>(enemies.size());
    if (pointsNav.empty())
        Debug::LogError("RoomControll: the level has no navigation point tagged \"PointWay\"");
    for (size_t i = 0; i < enemies.size(); ++i)
        if (IEnemy* e = enemies[i].get()) e->SetNumMonster(static_cast<int32_t>(i));
}

void RoomControll::ActivateEnemy() {
    if (isActive) return;
    // Activation may kill or unregister an opponent; walk a copy.
    const std::vector<Ref<IEnemy>> toWake = enemies;
    for (const auto& ref : toWake)
        if (IEnemy* e = ref.get()) e->Activate();
    const std::vector<Ref<GameObject>> hearts = heartHealth;
    for (const auto& ref : hearts) {
        if (!ref) continue;
        if (auto* heart = ref->GetComponent<IHeartHealth>()) heart->Activate();
    }
    isActive = true;
}

Vector3 RoomControll::NewPosition(const Vector3& _position) {
    // Covers a caller that runs before Start; scanned_ makes the repeat a no-op when the level
    // simply has no points.
    if (pointsNav.empty()) ScanScene();
    if (pointsNav.empty()) {
        Debug::LogError("RoomControll: NewPosition without navigation points; staying put");
        return _position;
    }
    const auto& point = pointsNav[static_cast<size_t>(Random::Range(0, static_cast<int>(pointsNav.size())))];
    if (!point) {
        Debug::LogWarning("RoomControll: a navigation point was destroyed; staying put");
        return _position;
    }
    return point->transform().position();
}

// Picks a random point whatever position is passed. The result is null when there are no points or
// the chosen one was destroyed, so callers must check it.
Transform* RoomControll::FarthestPoint(const Vector3& /*_position*/) {
    if (pointsNav.empty()) ScanScene();
    if (pointsNav.empty()) {
        Debug::LogError("RoomControll: FarthestPoint without navigation points");
        return nullptr;
    }
    const auto& point = pointsNav[static_cast<size_t>(Random::Range(0, static_cast<int>(pointsNav.size())))];
    return point ? &point->transform() : nullptr;
}

// Does not return null: with no opponent left it gives the room's own transform, which Player
// dereferences directly.
Transform* RoomControll::GetEnemy(const Vector3& _position) {
    IEnemy* e = Nearest(enemies, _position, nullptr);
    return e ? &e->transform() : &transform();
}

Transform* RoomControll::GetEnemy() {
    Player* player = GameData::ins->player.get();
    if (!player) return nullptr;
    float distance = 0.f;
    IEnemy* e = Nearest(enemies, player->transform().position(), &distance);
    if (!e || distance >= AimRange) return nullptr;
    return &e->transform();
}

void RoomControll::DistanceDamageEnemy(float distance, const Vector3& _position) {
    // A dying opponent leaves `enemies` during the sweep; the snapshot keeps the rest in line.
    const std::vector<Ref<IEnemy>> opponents = enemies;
    for (const auto& ref : opponents) {
        IEnemy* e = ref.get();
        if (!e) continue;
        if (VecMath::Distance(e->transform().position(), _position) < distance)
            e->Damege(DamageSource::BarrelOpponentDamage, false, DamageSource::TNT);
    }
    // Items stay listed when broken and ignore further blows, so chains of barrels end.
    const std::vector<Ref<IEnemy>> listed = items;
    for (const auto& ref : listed) {
        IEnemy* item = ref.get();
        if (!item) continue;
        if (VecMath::Distance(item->transform().position(), _position) < distance)
            item->Damege(DamageSource::BarrelItemDamage, false, DamageSource::Player);
    }
}

// Drops the opponent from the list and ends the level when it was the last. The pointer is only
// compared, not followed, so the lookup needs nothing from the object itself.
void RoomControll::EnemyDestroy(IEnemy* enemy) {
    if (isWinOver) return;
    auto it = std::find_if(enemies.begin(), enemies.end(),
                           [enemy](const Ref<IEnemy>& r) { return r.get() == enemy; });
    // An opponent that was never registered (or reports twice) cannot end the level.
    if (it == enemies.end()) return;
    enemies.erase(it);
    if (!enemies.empty()) return;
    MuteMusic(true);
    EndRoom();
}

void RoomControll::EndRoom() {
    // Decided levels stay decided: a loss, or a win whose sequence is already under way.
    if (isGameOver || isWinOver) return;
    // Set before the rest of the sequence, since Player::TakeHit and GameOver both refuse to act
    // after a win, so a late hit cannot turn it into a loss.
    isWinOver = true;
    if (gameOverUI) gameOverUI->SetActive(false);
    AmplitudeManager::Instance->OnLevelFinished();
    if (confity) confity->SetActive(true);
    if (GameData::ins->countCloseLevels == 4) isShowRequestStoreReview = true;
    if (!isShowRequestStoreReview) {
        AfterShowReview();
        return;
    }
    // The popup may answer after the room is gone; the Ref is tested then, where a plain this
    // would dangle.
    Ref<RoomControll> self(this);
    GameReviewManager::ins->ShowReviewPopup([self] {
        if (self) self->AfterShowReview();
    });
    // The store never reports whether it showed the dialog; this wait alone moves on.
    StartRoutine(ReviewWait());
}

Routine RoomControll::ReviewWait() {
    co_await WaitForSeconds(1.f);
    AfterShowReview();
}

// Reached from EndRoom, the popup's callback and ReviewWait. The first call to pass sets
// isGameOver at its end, which turns a later one away at the check.
void RoomControll::AfterShowReview() {
    // Once per won level, whether the review prompt or its timer comes first.
    if (!isWinOver || isGameOver) return;
    const int32_t closed = GameData::ins->countCloseLevels;
    const int32_t firstInter = IRemoteConfig::Instance->FirstInterLevel;
    // All conditions must hold; with FirstInterLevel 3, a player with 2 closed levels goes
    // straight to the win panel and one with 3 may see an ad.
    if (isShowInterstitial && IAdsFacade::Instance->Source() && GameData::ins->IsInterstitialReady() &&
        closed >= firstInter) {
        awaitingInterstitial_ = true;
        StartRoutine(ShowInterstitial());
    } else {
        StartRoutine(ShowWinLevel(0.5f));
    }
    IAbilityManager* ability = GameData::ins->ability.get();
    if (ability && ability->abilityControll) ability->abilityControll->Deactivate();
    isGameOver = true;
}

Routine RoomControll::ShowInterstitial() {
    co_await WaitForSeconds(isBossLevel ? 1.0f : 0.5f);
    GameData::ins->OpenInterstitialAd(WinInterstitialPlacement);
}

void RoomControll::OnInterstitialHidden() {
    if (!isWinOver || !awaitingInterstitial_) return;
    // Cleared first so that a second ad event cannot open the win panel again.
    awaitingInterstitial_ = false;
    AmplitudeManager::Instance->Inter_Completed();
    StartRoutine(ShowWinLevel(0.5f));
}

void RoomControll::OnInterstitialFailed() {
    if (!isWinOver || !awaitingInterstitial_) return;
    awaitingInterstitial_ = false;
    StartRoutine(ShowWinLevel(0.5f));
}

// Opens the win panel with a zero delay and without checking the level's state, which is left to
// the caller.
void RoomControll::ShowWinPopup() {
    StartRoutine(ShowWinLevel(0.f));
}

Routine RoomControll::ShowWinLevel(float timer) {
    co_await WaitForSeconds(timer);
    AmplitudeManager::Instance->OnLevelComplete();
    ShowPanel(WinLevel, "win");
    MuteVoices(true);
}

// The first cause counts: later calls return at once until Revive clears isGameOver. Setting the
// flag last is enough, because ShowGameOver reads it after its one-second wait.
void RoomControll::GameOver(const std::string& problemName) {
    if (isWinOver || isGameOver) return;
    lostTo = problemName;
    MuteMusic(true);
    StartRoutine(ShowGameOver(problemName));
    AudioTimer::ins->PlayMonsterDie();
    isGameOver = true;
}

// Takes the name by value because the routine outlives the call that started it, and a reference
// could dangle after the wait.
Routine RoomControll::ShowGameOver(std::string problemName) {
    co_await WaitForSeconds(1.f);
    // Won meanwhile, or already revived: no fail panel.
    if (isWinOver || !isGameOver) co_return;
    ShowPanel(gameOverUI, "fail");
    AmplitudeManager::Instance->OnLevelFailed(problemName);
    MuteVoices(true);
}

void RoomControll::Revive() {
    if (Player* player = GameData::ins->player.get()) {
        player->Revive();
    } else {
        Debug::LogWarning("RoomControll: no player monster to revive");
    }
    MuteMusic(false);
    if (gameOverUI) gameOverUI->SetActive(false);
    MuteVoices(false);
    Debug::Log("Revive()");
    // Gives movement back to PlayerJoystick and, while ShowGameOver is still waiting, makes it
    // finish without the panel.
    isGameOver = false;
}

void RoomControll::AddCoin() {
    AddCoin(1);
}

void RoomControll::AddCoin(int32_t count) {
    GameData::ins->AddCoins(count);
}

// The name is the key: the first call adds a row at 0, a second for the same opponent raises it to
// 1, and the player's row grows by PlayerKillWeight instead. The flag is kept from the first call.
void RoomControll::AddKill(const std::string& name, const SpriteRef& flag) {
    bool matched = false;
    for (auto& row : infoKillers) {
        if (row.name != name) continue;
        row.countKills += name == PlayerName ? PlayerKillWeight : 1.f;
        matched = true;
    }
    // The first call for a name only registers it.
    if (!matched) infoKillers.push_back(InfoKiller{name, 0.f, flag});
}

void RoomControll::AddCountKills(const std::string& nameKiller) {
    AddKill(nameKiller, nullptr);
}

void RoomControll::AddCountKills(const PlayerInfo& playerInfo) {
    AddKill(playerInfo.playerName, playerInfo.countrySprite);
}

// Sorts a copy, so infoKillers keeps its order. Equal counts stay in order of registration: 2, 5,
// 2 and 1 give 5, 2, 2.
std::vector<RoomControll::InfoKiller> RoomControll::LeadersPVP() const {
    std::vector<InfoKiller> rows = infoKillers;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const InfoKiller& a, const InfoKiller& b) { return a.countKills > b.countKills; });
    if (rows.size() > 3) rows.resize(3);
    return rows;
}

void RoomControll::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (doorIn) doorIn->SetActive(true);
}
