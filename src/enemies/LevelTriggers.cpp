#include "enemies/LevelTriggers.h"

#include "core/GameData.h"
#include "level/RoomControll.h"
#include "platform/physics/Collider.h"

void ConfityBox::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (confity) confity->SetActive(true);
    gameObject().SetActive(false);
}

void Openblock::OnTriggerEnter(Collider& other) {
    // Only the monster leaves the room through it: a coin, a ball or a thrown body crossing
    // the exit must not win the level.
    if (!other.CompareTag("Player")) return;
    RoomControll* room = roomControll ? roomControll.get() : nullptr;
    if (!room && GameData::ins) room = GameData::ins->roomControll.get();
    if (room)
        room->EndRoom();
    else
        Debug::LogError("Openblock on \"" + name() + "\": no room controller to end");
    gameObject().SetActive(false);
}
