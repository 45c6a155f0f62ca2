/*
 * Recomputes both labels on each update from the current room, so no kill or broken box has to be
 * announced here.
 */
#include "enemies/LevelCounters.h"
#include "level/Room.h"

#include "core/GameData.h"
#include "level/RoomControll.h"
#include "platform/ui/Text.h"

namespace {
constexpr int kBossClaim = 5;
}  // namespace

void CounterGhost::Start() {
    // Read before the first Update overwrites the label.
    if (local && textCount) prefix = textCount->text;
}

std::string CounterGhost::Caption() const {
    RoomControll* room = Room();
    if (!room) return prefix;
    // Kills are the opponents missing from the list: 12 in total with 5 left gives 7.
    const int killed = room->maxCountGhost - static_cast<int>(room->enemies.size());
    if (isMaxGhost) return prefix + std::to_string(killed) + "/" + std::to_string(room->maxCountGhost);
    if (room->isBossLevel && isClaim) return prefix + std::to_string(kBossClaim);
    return prefix + std::to_string(killed);
}

void CounterGhost::Update() {
    if (textCount) textCount->text = Caption();
}

void TextDestroyBox::Update() {
    RoomControll* room = Room();
    if (textCount && room) textCount->text = prefix + std::to_string(room->countDestroyBox);
}
