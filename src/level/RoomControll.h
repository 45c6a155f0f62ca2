// The controller of one level (or the PvP arena): the registry of the level's opponents,
// items, navigation points and health pickups, the wake-up on the player's first move,
// the queries enemies and abilities ask, area damage, coins, the kill table of the PvP
// leaderboard, and the end of the level: the win sequence (review prompt, interstitial,
// win panel), the loss sequence (fail panel) and the revive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/PlayerInfo.h"
#include "platform/core/Core.h"
#include "platform/ui/Texture.h"

class IEnemy;

class RoomControll : public Component {
public:
    // One row of the PvP kill table.
    struct InfoKiller {
        std::string name;  // "Player" for the monster, the bot's player name otherwise
        float countKills = 0.f;
        SpriteRef flag;  // the bot's country flag; none for the player
    };

    // What a player kill counts in the kill table: a hair more than a bot's, so the
    // player stays ahead of any bot with the same number of kills.
    static constexpr float PlayerKillWeight = 1.0001f;
    static constexpr const char* PlayerName = "Player";
    static constexpr const char* WinInterstitialPlacement = "BeforeDebriefInterstitial";
    // GetEnemy() finds nothing at this distance from the monster or farther.
    static constexpr float AimRange = 8.f;

    // Scene data and state, in the order a scene sets them.
    bool isBossLevel = false;
    std::vector<Ref<IEnemy>> enemies;          // live opponents; the level is won when it empties
    std::vector<Ref<IEnemy>> items;            // boxes and barrels; never emptied
    std::vector<Ref<GameObject>> pointsNav;    // objects tagged "PointWay"
    std::vector<Ref<GameObject>> heartHealth;  // objects tagged "Health"
    Ref<GameObject> doorIn;
    Ref<GameObject> transformCanvas;  // parent of the target pointers
    Prefab targetPointerTemplate;
    bool isActive = false;
    Ref<GameObject> confity;
    Ref<GameObject> WinLevel;
    Ref<GameObject> gameOverUI;
    int32_t maxCountGhost = 0;
    int32_t countDestroyBox = 0;
    bool isGameOver = false;
    bool isWinOver = false;
    bool isShowInterstitial = true;
    bool isShowRequestStoreReview = false;
    std::vector<InfoKiller> infoKillers;
    // The cause of the last loss ("Water", "Hole", "TNT", ...), for reports.
    std::string lostTo;

    // Opponents killed so far in the registered room.
    int32_t countGhost() const;
    // The debrief's claim multiplier: 5 on a boss level, else countGhost.
    int32_t CounterCLAIM() const;
    // Base coin reward of a won level.
    int32_t CountCoinsWinGame() const { return 100; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;

    // Fills the registries from the scene and numbers the opponents.
    void ScanScene();
    // Wakes every opponent and pickup on the first call; later calls do nothing.
    void ActivateEnemy();

    // A random navigation point's position (the argument is not used).
    Vector3 NewPosition(const Vector3& _position);
    // A random navigation point (despite the name, not the farthest one); null without points.
    Transform* FarthestPoint(const Vector3& _position);
    // The opponent nearest to `_position`, or this controller's transform when there is none.
    Transform* GetEnemy(const Vector3& _position);
    // The opponent nearest to the monster when it is closer than AimRange, else null.
    Transform* GetEnemy();
    // 1 damage ("TNT") to every opponent and 1000 to every item closer than `distance`.
    void DistanceDamageEnemy(float distance, const Vector3& _position);

    void EnemyDestroy(IEnemy* enemy);
    void EndRoom();
    void AfterShowReview();
    void ShowWinPopup();
    void GameOver(const std::string& problemName);
    void Revive();

    void AddCoin();
    void AddCoin(int32_t count);

    void AddCountKills(const std::string& nameKiller);
    void AddCountKills(const PlayerInfo& playerInfo);
    // The top three of the kill table, most kills first; equal counts keep registration order.
    std::vector<InfoKiller> LeadersPVP() const;

private:
    Routine ReviewWait();
    Routine ShowInterstitial();
    Routine ShowWinLevel(float timer);
    Routine ShowGameOver(std::string problemName);
    void OnInterstitialHidden();
    void OnInterstitialFailed();
    void AddKill(const std::string& name, const SpriteRef& flag);

    // Interstitial hidden, load failed, display failed.
    Subscription adSubscriptions_[3];
    bool scanned_ = false;
    // The win sequence asked for an interstitial and waits for its closing or failure;
    // stray interstitial events at other times must not open the win panel again.
    bool awaitingInterstitial_ = false;
};
