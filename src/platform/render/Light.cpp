/*
 * Lists a light in the render world when it is enabled and removes it when disabled.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderWorld.h"

void Light::OnEnable() {
    if (RenderWorld* world = RenderWorld::Current()) world->Add(this);
}

void Light::OnDisable() {
    if (RenderWorld* world = RenderWorld::Existing()) world->Remove(this);
}
