/*
 * Plays monster voices, death sounds and effects through audio sources it is given, looked up by
 * monster number. The selected monster, the current boss and PvP bots each resolve to such a
 * number and then share PlayVoice and PlayDie, where a number outside the table plays nothing. A
 * new voice cuts off the others, while a death sound leaves them running. Opponents' cries come
 * from a shrinking pool, after a short delay.
 */
#include "level/AudioTimer.h"

#include <iterator>

#include "core/GameData.h"

void AudioTimer::Awake() {
    duplicate_ = !ClaimFirstInstance(ins, this);
}

void AudioTimer::OnDestroy() {
    ins.Release(this);
}

Ref<AudioSource> AudioTimer::Voice(int32_t numMonster) const {
    if (numMonster < 0 || numMonster >= static_cast<int32_t>(voices.size())) return {};
    return voices[static_cast<size_t>(numMonster)];
}

// Boss 3 maps to monster 6 and boss 4 to monster 5; boss 5 gives -1, which the lookups treat as no
// sound.
int32_t AudioTimer::BossMonster(int32_t numBoss) {
    static constexpr int32_t kBossMonsters[] = {0, 2, 4, 6, 5};
    if (numBoss < 0 || numBoss >= static_cast<int32_t>(std::size(kBossMonsters))) return -1;
    return kBossMonsters[numBoss];
}

void AudioTimer::StopVoices() {
    for (const Ref<AudioSource>& voice : voices)
        if (voice) voice->Stop();
}

void AudioTimer::PlayVoice(int32_t numMonster) {
    // Stopping comes before the lookup, so an unknown number still silences whoever was speaking.
    StopVoices();
    if (Ref<AudioSource> voice = Voice(numMonster)) voice->Play();
}

void AudioTimer::PlayDie(int32_t numMonster) {
    if (numMonster < 0 || numMonster >= static_cast<int32_t>(audioClip_Monster_Die.size())) return;
    if (const Ref<AudioSource>& die = audioClip_Monster_Die[numMonster]) die->Play();
}

void AudioTimer::PlayMonster() {
    PlayVoice(GameData::ins->selectUnit);
}

void AudioTimer::PlayMonsterBoss() {
    PlayVoice(BossMonster(GameData::ins->numBoss));
}

void AudioTimer::PlayMonsterPvP(int32_t numMonster) {
    if (Time::time() < saveTime) return;
    PlayVoice(numMonster);
    // A voice at 12 s sets this to 17, so a request at 16 s is dropped. Only PvP voices read it or
    // set it.
    saveTime = static_cast<float>(Time::time()) + PvPVoiceInterval;
}

void AudioTimer::PlayMonsterDie() {
    PlayDie(GameData::ins->selectUnit);
}

void AudioTimer::PlayMonsterBossDie() {
    PlayDie(BossMonster(GameData::ins->numBoss));
}

void AudioTimer::PlayMonsterPvPDie(int32_t numMonster) {
    PlayDie(numMonster);
}

void AudioTimer::PlayEnemy() {
    if (!isActiveAndEnabled()) return;
    StartRoutine(PlayEnemyCry());
}

Routine AudioTimer::PlayEnemyCry() {
    co_await WaitForSeconds(EnemyCryDelay);
    // Every cry once per round, in random order, before any repeats.
    if (audioClip_RndPlay.empty()) audioClip_RndPlay = audioClip_Rnd;
    // Still empty after the refill means there are no cries at all, so there is nothing to pick.
    if (audioClip_RndPlay.empty()) co_return;
    const int pick = Random::Range(0, static_cast<int>(audioClip_RndPlay.size()));
    // Copied rather than referenced, because the erase below removes the entry. An empty entry
    // still uses up its turn.
    const Ref<AudioSource> cry = audioClip_RndPlay[pick];
    audioClip_RndPlay.erase(audioClip_RndPlay.begin() + pick);
    if (cry) cry->Play();
}

void AudioTimer::PlayBoneCrack() {
    if (audioClip_Die) audioClip_Die->Play();
}

void AudioTimer::PlayHitWall() {
    if (audioClip_HitWall) audioClip_HitWall->Play();
}
