/*
 * Copies the room's pointer template under its canvas and aims every PointerAim found in the copy
 * at the target.
 */
#include "enemies/TargetPointerLink.h"
#include "level/Room.h"

#include "core/GameData.h"
#include "level/RoomControll.h"

GameObject* CreateTargetPointer(GameObject& target, ArrowSpecial arrowSpecial) {
    RoomControll* room = Room();
    if (!room) {
        Debug::Log("No room controller: no target pointer for \"" + target.name + "\"");
        return nullptr;
    }
    if (!room->targetPointerTemplate) {
        Debug::Log("The room has no target pointer template: no pointer for \"" + target.name + "\"");
        return nullptr;
    }
    // Without a canvas the copy is asked for with no parent.
    Transform* layer = room->transformCanvas ? &room->transformCanvas->transform() : nullptr;
    GameObject* pointer = Instantiate(room->targetPointerTemplate, layer);
    if (!pointer) return nullptr;
    // A template may hold several PointerAim components or none; with none the pointer is still
    // returned, unaimed.
    for (PointerAim* aim : pointer->GetComponentsInChildren<PointerAim>(true))
        aim->SetTarget(&target, arrowSpecial);
    return pointer;
}
