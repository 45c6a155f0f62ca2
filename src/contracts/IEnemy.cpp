/*
 * Gives opponents their default behaviour: the identity is stored, while hits, waking and
 * numbering do nothing unless a derived class overrides them.
 */
#include "contracts/IEnemy.h"

void IEnemy::Damege(int32_t /*value*/, bool /*isPlayer*/, const std::string& /*nameKiller*/) {}

void IEnemy::Activate() {}

void IEnemy::SetInfoUnit(const PlayerInfo& info) {
    m_playerInfo = info;
}

void IEnemy::SetNumMonster(int32_t /*num*/) {}
