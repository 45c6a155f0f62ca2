// How enemies and hearts get their edge arrow: a copy of the room's pointer template,
// created under the room's screen layer and aimed at them. The arrow itself belongs to
// the combat overlay; whatever component of the template implements PointerAim is told
// its target.
#pragma once

#include "platform/core/Core.h"

enum class ArrowSpecial { Enemy = 0, Defender = 1, Boss = 2, Health = 3 };

class PointerAim {
public:
    virtual ~PointerAim() = default;
    virtual void SetTarget(GameObject* target, ArrowSpecial arrowSpecial) = 0;
};

// The new pointer's object, or null (with a log line) when the level has no room
// controller or its room has no pointer template.
GameObject* CreateTargetPointer(GameObject& target, ArrowSpecial arrowSpecial);
