// Trigger volumes of a level: the confetti box the monster walks through, and the exit
// block that ends the room when the monster crosses it.
#pragma once

#include "platform/core/Core.h"

class RoomControll;

class ConfityBox : public Component {
public:
    Ref<GameObject> confity;  // the confetti effect

    void OnTriggerEnter(Collider& other) override;
};

class Openblock : public Component {
public:
    // The level's room controller when the scene leaves it unset.
    Ref<RoomControll> roomControll;

    void OnTriggerEnter(Collider& other) override;
};
