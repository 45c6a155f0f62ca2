// The opponent contract: the base of everything in a level that can be hit and destroyed
// (common enemies, boss, defenders, PvP bots, boxes and barrels). The room controller
// registers, numbers, wakes and damages them through it, and every blow goes through
// the one operation Damege.
#pragma once

#include <cstdint>
#include <string>

#include "contracts/PlayerInfo.h"
#include "platform/core/Core.h"

class Rigidbody;

// Who deals damage to an IEnemy, with what and in whose name:
//
//   source                                 value                          isPlayer  nameKiller
//   monster's melee hit                    damage_level + upDamage + 1    true      "Player"
//   ball ability                           damage_level + upDamage + 1    false     "Player"
//   collision of a knocked-back enemy      1                              false     "Player"
//   defender bullet                        1                              false     "Player"
//   exploding barrel, opponents in radius  1                              false     "TNT"
//   exploding barrel, items in radius      1000                           false     "Player"
//   PvP opponent's blow                    the opponent's damage          false     its player name
//
// Only a blow with isPlayer set knocks an opponent back, plays the bone-crack sound and
// throws a dead body's ragdoll away from the monster.
namespace DamageSource {
inline constexpr const char* Player = "Player";
inline constexpr const char* TNT = "TNT";
// Melee and ball hits add this to damage_level + upDamage, so a fresh monster deals 1.
inline constexpr int32_t BaseHitBonus = 1;
inline constexpr int32_t CollisionDamage = 1;
inline constexpr int32_t BulletDamage = 1;
inline constexpr int32_t BarrelOpponentDamage = 1;
// Enough to break any box or barrel in one blast, so chains of barrels go off.
inline constexpr int32_t BarrelItemDamage = 1000;
}  // namespace DamageSource

class IEnemy : public Component {
public:
    // Items (boxes, barrels) set it; it decides which list of the room controller holds them.
    bool isBox = false;
    // Time left of the current slow-down, in seconds.
    float timerSlow = 0.f;
    // Factor on the navigation speed while slowed.
    float speedSlow = 0.75f;
    // The body that knock-backs push; its speed ends a knock-back. Set in the scene.
    Ref<Rigidbody> _rigidbody;
    PlayerInfo m_playerInfo;

    // Hit points left; 0 or less is dead. Each kind sets it at start-up; this base never changes it.
    int32_t GetHealth() const { return health_; }
    void SetHealth(int32_t value) { health_ = value; }

    // The four operations of the contract, in this order. The base ignores damage,
    // activation and numbering, and only remembers the identity it is given.
    virtual void Damege(int32_t value, bool isPlayer, const std::string& nameKiller);
    virtual void Activate();
    virtual void SetInfoUnit(const PlayerInfo& info);
    virtual void SetNumMonster(int32_t num);

private:
    int32_t health_ = 0;
};
