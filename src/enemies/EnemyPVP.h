// A PvP arena opponent that pretends to be another player: one of the game's monsters
// built from the player's own upgrades, with a random player name and country flag. It
// picks targets among the other opponents and the monster, chases and strikes them, and
// is credited with its kills on the room's leaderboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/IEnemy.h"

class Animator;
class Ghost;
class ParticleSystem;
class NavMeshAgent;
class Vibrations;

class EnemyPVP : public IEnemy {
public:
    static constexpr float StrikeRange = 2.2f;
    static constexpr float StrikeCycle = 1.6f;
    static constexpr float RetargetInterval = 3.f;
    // Draws from 0 to 99: above this a retarget happens.
    static constexpr int RetargetAbove = 80;
    // Below this a target is another opponent, else the monster.
    static constexpr int OpponentBelow = 86;
    static constexpr float KnockBackImpulse = 30.f;
    static constexpr float BaseSpeed = 5.f;
    // A knocked body walks again, held by the agent, once slower than this.
    static constexpr float SettleSpeed = 0.5f;
    // What the monster's death is put down to.
    static constexpr const char* KillerName = "PvP";

    // Scene data and state, in the order a scene sets them.
    bool isActivate = false;
    Ref<Animator> animator;  // taken from the chosen model
    Ref<Ghost> ghost;        // taken from the chosen model
    Ref<ParticleSystem> blood;
    Ref<GameObject> skul;
    Ref<NavMeshAgent> navAgent;
    Ref<Vibrations> vibrations;
    // One model per monster of the game, in monster-number order.
    std::vector<Ref<GameObject>> boses;
    bool isTired = false;
    Ref<GameObject> target;  // an opponent, the monster, or a navigation point
    Vector3 targetPosition{0.f};
    int32_t numPvpMonster = 0;
    float timerRnd = 0.f;

    int32_t Damage() const { return _Damage; }
    void SetDamage(int32_t value) { _Damage = value; }

    void SetInfoUnit(const PlayerInfo& playerInfo) override;
    // Told its place in the room's list: the model goes up and down the monster list.
    void SetNumMonster(int32_t num) override;
    void BuildPVPUnit(int32_t numUnit);
    void Activate() override;
    void Damege(int32_t value, bool isPlayer, const std::string& nameKiller) override;
    void FindTarget();
    void Hit();

    // 0, 1, ..., n - 1, n - 2, ..., 0, 1, ... for n models.
    static int32_t PingPong(int32_t num, int32_t models);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Routine PlayHit();
    Routine KickAttack();
    void Die(const std::string& nameKiller);

    int32_t _Damage = 1;
    bool kickPending_ = false;
};
