/*
 * Turns a body into a ghost in timed steps. Play raises a flag and starts a routine for the layer
 * and material, while Update uses the same flag to hold the height.
 */
#include "enemies/Ghost.h"

#include "platform/render/MeshRenderer.h"

namespace {
// Goes through the whole hierarchy, since a layer set on the root does not reach its children.
void SetLayerRecursively(GameObject& obj, int layer) {
    obj.layer = layer;
    for (Transform* child : obj.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}
}  // namespace

void Ghost::Play() {
    isGhost = true;
    StartRoutine(GhostRoutine());
}

Routine Ghost::GhostRoutine() {
    co_await WaitForSeconds(LayerDelay);
    if (ragdoll) {
        const int layer = LayerMask::NameToLayer(GhostLayerName);
        if (layer < 0)
            Debug::LogWarning(std::string("Ghost: the physics layer \"") + GhostLayerName +
                              "\" is not defined");
        else
            SetLayerRecursively(*ragdoll, layer);
    }
    co_await WaitForSeconds(MaterialDelay);
    // Without a ghost material the body keeps its own look, though its layer and height still
    // change.
    if (!matDie) co_return;
    for (MeshRenderer* mesh : GetComponentsInChildren<MeshRenderer>(true))
        for (auto& slot : mesh->sharedMaterials) slot = matDie;
}

void Ghost::Update() {
    if (!isGhost) return;
    Vector3 p = transform().position();
    if (p.y != GhostHeight) transform().SetPosition(Vector3(p.x, GhostHeight, p.z));
}
