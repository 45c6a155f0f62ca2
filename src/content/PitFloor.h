// The bottom of a pit or a pool: an opponent thrown into it does not climb out, so it
// dies there and counts as the monster's kill.
#pragma once

#include "platform/core/Core.h"

class PitFloor : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Swallow(GameObject& obj);
};
