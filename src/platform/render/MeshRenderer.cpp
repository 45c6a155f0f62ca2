/*
 * Keeps the renderer's material slots and computes its world box. material() and materials() go
 * through Instance(), which writes the copy back into sharedMaterials, so sharedMaterial() returns
 * that copy from then on. Enabling puts the renderer in the running engine's RenderWorld and
 * disabling takes it out.
 */
#include "platform/render/MeshRenderer.h"


#include "platform/render/RenderWorld.h"

MeshRenderer::MeshRenderer(MeshPtr mesh_, MaterialPtr material) : mesh(std::move(mesh_)) {
    if (material) sharedMaterials.push_back(std::move(material));
}

void MeshRenderer::SetSharedMaterial(MaterialPtr value) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(value));
    } else {
        sharedMaterials.front() = std::move(value);
    }
}

MaterialPtr MeshRenderer::Instance(size_t slot) {
    if (instances_.size() <= slot) instances_.resize(slot + 1);
    MaterialPtr& current = sharedMaterials[slot];
    // A slot counts as own only while it holds the very object recorded for it; a null or since
    // replaced one gets a new instance.
    if (current && current == instances_[slot]) return current;
    current = current ? current->Clone() : Material::Create("Default-Material (Instance)");
    instances_[slot] = current;
    return current;
}

MaterialPtr MeshRenderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(nullptr);
    return Instance(0);
}

std::vector<MaterialPtr> MeshRenderer::materials() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(nullptr);
    std::vector<MaterialPtr> out;
    out.reserve(sharedMaterials.size());
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(Instance(i));
    return out;
}

void MeshRenderer::SetMaterial(MaterialPtr value) {
    SetSharedMaterial(value);
    if (instances_.empty()) instances_.resize(1);
    // Recorded as an instance too, so material() returns a non-null value itself instead of
    // cloning it.
    instances_.front() = std::move(value);
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    if (!mesh) return Bounds(t.position(), Vector3(0.f));
    const Bounds local = mesh->bounds();
    const Matrix4x4 m = t.localToWorldMatrix();
    Bounds out(Vector3(m * Vector4(local.center, 1.f)), Vector3(0.f));
    const Vector3 lo = local.min(), hi = local.max();
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose hi or lo on x, y and z: i = 5 gives (hi.x, lo.y, hi.z).
        // Rotation can make any corner the outermost.
        const Vector3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        out.Encapsulate(Vector3(m * Vector4(corner, 1.f)));
    }
    return out;
}

void MeshRenderer::OnEnable() {
    if (RenderWorld* world = RenderWorld::Current()) world->Add(this);
}

void MeshRenderer::OnDisable() {
    if (RenderWorld* world = RenderWorld::Existing()) world->Remove(this);
}
