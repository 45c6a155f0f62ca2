// Draws a mesh with its materials, one per sub-mesh (the primitives have one). Materials
// are shared: changing sharedMaterial() changes every renderer that uses it. material()
// gives this renderer a copy of its own on first use, as a scene engine's instance
// materials do, so recolouring one wall leaves the others alone.
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

class MeshRenderer : public Component {
public:
    MeshPtr mesh;
    std::vector<MaterialPtr> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    MeshRenderer() = default;
    explicit MeshRenderer(MeshPtr mesh_, MaterialPtr material = nullptr);

    // The first material; null when there is none.
    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
    // Replaces the first material (or adds it to an empty list).
    void SetSharedMaterial(MaterialPtr value);

    // This renderer's own copy of its first material, made from the shared one the first
    // time (and again after the shared one was replaced). A renderer without a material
    // gets a new default one.
    MaterialPtr material();
    // The same for every slot.
    std::vector<MaterialPtr> materials();
    // Sets the first material as this renderer's own (no copy is made).
    void SetMaterial(MaterialPtr value);

    // The mesh's box moved into world space (an empty box at the object without a mesh).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPtr Instance(size_t slot);
    // The copies this renderer made, slot by slot; a slot still holding its copy is not copied again.
    std::vector<MaterialPtr> instances_;
};
