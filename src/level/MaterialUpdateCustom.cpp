/*
 * Polls each frame until both the flag and the new material are set; without a renderer the
 * request stays pending for later frames.
 */
#include "level/MaterialUpdateCustom.h"

#include "platform/render/MeshRenderer.h"

void MaterialUpdateCustom::Update() {
    if (!changeMaterial || !newMaterial) return;
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) return;
    const MaterialPtr current = renderer->sharedMaterial();
    newMaterial->SetMainTexture(current ? current->mainTexture() : nullptr);
    renderer->SetSharedMaterial(newMaterial);
    changeMaterial = false;
}
