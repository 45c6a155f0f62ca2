// The run-long sound player: the monsters' voices and death sounds, the opponents' death
// cries, the bone crack and the wall hit. The other parts of a level reach it by `ins`.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"

#include <memory>

class AudioTimer : public Component {
public:
    // The first sound player made; later ones destroy themselves.
    static inline ServiceRef<AudioTimer> ins;

    // A PvP bot's voice stays silent this long after the last one.
    static constexpr float PvPVoiceInterval = 5.f;
    // An opponent's death cry comes this long after its death.
    static constexpr float EnemyCryDelay = 0.3f;

    // Voices by monster number (the order of game.json's monsters); an entry may be empty.
    std::vector<Ref<AudioSource>> voices;
    // Death sounds by monster number; an entry may be empty.
    std::vector<Ref<AudioSource>> audioClip_Monster_Die;
    // The opponents' death cries, and those not yet played in the current round.
    std::vector<Ref<AudioSource>> audioClip_Rnd;
    std::vector<Ref<AudioSource>> audioClip_RndPlay;
    Ref<AudioSource> audioClip_Die;
    Ref<AudioSource> audioClip_HitWall;
    // Game time until which PvP voices stay silent.
    float saveTime = 0.f;

    void PlayMonster();
    void PlayMonsterBoss();
    void PlayMonsterPvP(int32_t numMonster);
    void PlayMonsterDie();
    void PlayMonsterBossDie();
    void PlayMonsterPvPDie(int32_t numMonster);
    void PlayEnemy();
    void PlayBoneCrack();
    void PlayHitWall();

    // The voice source of a monster number; empty outside the table.
    Ref<AudioSource> Voice(int32_t numMonster) const;
    // The monster number a boss (GameData::numBoss 0..4) speaks and dies as; -1 for others.
    static int32_t BossMonster(int32_t numBoss);

    void Awake() override;
    void OnDestroy() override;

private:
    void StopVoices();
    void PlayVoice(int32_t numMonster);
    void PlayDie(int32_t numMonster);
    Routine PlayEnemyCry();
    bool duplicate_ = false;
};

// Without a sound player nothing is heard.
template <>
struct NullService<AudioTimer> {
    static std::unique_ptr<AudioTimer> Make() { return std::make_unique<AudioTimer>(); }
};
