// The run-long singleton rule most of the game's controllers follow: the first instance
// takes the static slot and survives scene loads; a later one removes its own object.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Services.h"

// Call from Awake. False for a later instance, whose object is then on its way out.
template <typename T>
bool ClaimFirstInstance(T*& slot, T* self) {
    if (slot && slot != self) {
        Destroy(&self->gameObject());
        return false;
    }
    slot = self;
    if (!self->transform().parent()) DontDestroyOnLoad(&self->gameObject());
    return true;
}

// The same rule for a controller registered with the engine's services.
template <typename S, typename T>
bool ClaimFirstInstance(ServiceRef<S>& slot, T* self) {
    if (slot && !slot.Is(self)) {
        Destroy(&self->gameObject());
        return false;
    }
    slot = self;
    if (!self->transform().parent()) DontDestroyOnLoad(&self->gameObject());
    return true;
}
