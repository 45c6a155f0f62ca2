// The ghost a dead enemy's body turns into: a second after death the ragdoll moves to
// the "ghost" physics layer, a second later the body takes the ghost material, and from
// death on the body is held sunk at height -1. The body's meshes are the mesh renderers
// below the ghost's object (the models are built from primitives, not skinned).
#pragma once

#include "platform/core/Core.h"
#include "platform/render/Material.h"

class Ghost : public Component {
public:
    static constexpr const char* GhostLayerName = "ghost";
    static constexpr float GhostHeight = -1.f;
    static constexpr float LayerDelay = 1.f;
    static constexpr float MaterialDelay = 1.f;

    MaterialPtr matDie;       // the ghost look
    Ref<GameObject> ragdoll;  // the ragdoll root of the body
    bool isGhost = false;

    void Play();
    void Update() override;

private:
    Routine GhostRoutine();
};
