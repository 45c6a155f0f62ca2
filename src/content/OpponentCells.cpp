#include "content/OpponentCells.h"

#include "content/GameConfig.h"
#include "enemies/BossPrefabs.h"
#include "enemies/HealthUI.h"
#include "enemies/OverlayPrefabs.h"
#include "level/Room.h"
#include "level/RoomControll.h"
#include "platform/sdk/RandomPlayers.h"

namespace content {

std::vector<MonsterLook> MonsterLooks(const GameConfig* config) {
    std::vector<MonsterLook> looks;
    if (!config) return looks;
    for (const MonsterDef& monster : config->monsters) {
        MonsterLook look;
        for (const SkinDef& skin : monster.skins) look.skins.push_back(SkinLook{skin.pattern, skin.color});
        looks.push_back(std::move(look));
    }
    return looks;
}

GameObject* PlaceBoss(const Vector3& at, const GameConfig* config) {
    GameObject* boss = Instantiate(BossPrefabs::Boss(MonsterLooks(config)), at);
    if (!boss) return nullptr;
    if (GameObject* bar = Instantiate(OverlayPrefabs::EnemyHealthBar(), &boss->transform())) {
        bar->transform().SetLocalPosition({0.f, BossPrefabs::BossBarHeight, 0.f});
        // The boss's bar stays up for the whole fight.
        if (auto* ui = bar->GetComponent<HealthUI>()) ui->allTime = true;
    }
    return boss;
}

GameObject* PlaceDefender(const Vector3& at) {
    GameObject* defender = Instantiate(BossPrefabs::Defender(), at);
    if (defender) Instantiate(OverlayPrefabs::EnemyHealthBar(), &defender->transform());
    return defender;
}

namespace {
constexpr float kBotBarScale = 1.7f;
}  // namespace

GameObject* PlaceBot(const Vector3& at, const GameConfig* config) {
    GameObject* bot = Instantiate(BossPrefabs::PvPBot(MonsterLooks(config)), at);
    if (!bot) return nullptr;
    // Names and flags stay up for the whole fight, large enough to read from the arena's
    // higher camera: they are who the player fights.
    if (GameObject* bar = Instantiate(OverlayPrefabs::EnemyHealthBar(true), &bot->transform())) {
        bar->transform().SetLocalScale(bar->transform().localScale() * kBotBarScale);
        if (auto* ui = bar->GetComponent<HealthUI>()) ui->allTime = true;
    }
    return bot;
}

namespace {

// Whether the room's kill table has a row of that name already.
bool Listed(const std::string& name) {
    const RoomControll* room = Room();
    if (!room) return false;
    if (name == RoomControll::PlayerName) return true;
    for (const RoomControll::InfoKiller& row : room->infoKillers)
        if (row.name == name) return true;
    return false;
}

}  // namespace

void UseRandomPlayerIdentities() {
    HealthUI::identityPicker = [] {
        RandomPlayer p = RandomPlayers::GetRandomPlayer();
        // The picker draws names independently; a name taken in this room is drawn again
        // (the list holds far more names than a room has opponents).
        for (size_t tries = RandomPlayers::Names().size(); tries > 0 && Listed(p.playerName); --tries)
            p = RandomPlayers::GetRandomPlayer();
        return PlayerInfo{std::move(p.playerName), std::move(p.countryName), std::move(p.countrySprite)};
    };
}

}  // namespace content
