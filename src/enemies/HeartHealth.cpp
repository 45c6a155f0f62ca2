/*
 * Activation requests a target pointer for this object, marked as health.
 */
#include "enemies/HeartHealth.h"

#include "enemies/TargetPointerLink.h"

void HeartHealth::Activate() {
    CreateTargetPointer(gameObject(), ArrowSpecial::Health);
}
