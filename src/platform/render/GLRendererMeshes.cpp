// The GL renderer's mesh pass: a camera's mesh renderers culled, batched by mesh and
// texture, and drawn instanced, lit by the first directional light.
#include <algorithm>
#include <cstring>

#include "platform/render/Camera.h"
#include "platform/render/GLRendererImpl.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture2D.h"

namespace {

// Light that reaches faces turned away from the sun, as a share of the light's colour.
constexpr float kAmbient = 0.45f;
constexpr float kDiffuse = 0.65f;
// What an object with no colour of its own is drawn in.
const Color kUncoloured{0.5f, 0.5f, 0.5f, 1.f};

// The material's colour by the names scenes use, in order of preference.
Color BaseColorOf(const Material& m, bool textured) {
    for (const char* property : {Material::ColorProperty, "mainColor", "_Color"})
        if (m.colors().contains(property)) return m.GetColor(property);
    return textured ? Color::White() : kUncoloured;
}

}  // namespace

using namespace render_detail;

void GLRenderer::Impl::DrawMeshes(Camera& camera, const Matrix4x4& view, const Matrix4x4& viewProjection) {
    RenderWorld* world = RenderWorld::Existing();
    if (!world) return;
    batcher.Clear();
    for (MeshRenderer* r : world->renderers()) {
        if (!r->mesh || !r->isActiveAndEnabled()) continue;
        const int layer = r->gameObject().layer;
        if (layer >= 0 && layer < 32 && !((camera.cullingMask >> layer) & 1)) continue;
        if (!MeshFor(r->mesh)) continue;
        const MaterialPtr material = r->sharedMaterial();
        DrawItem item;
        item.mesh = r->mesh.get();
        item.model = r->transform().localToWorldMatrix();
        if (material) {
            const TextureHandle texture = material->mainTexture();
            // Pictures in memory, or a camera's render surface shown on a mesh (a screen in the scene).
            if (texture && (Texture2D::PixelsOf(texture) || targets.contains(texture.get())))
                item.texture = texture.get();
            item.color = BaseColorOf(*material, item.texture != nullptr);
            if (material->colors().contains(Material::EmissionColorProperty))
                item.emission = material->GetColor(Material::EmissionColorProperty);
            item.renderQueue = material->renderQueue;
            item.lit = material->shader != "Unlit";
        } else {
            item.color = kUncoloured;
        }
        // Off-screen objects cost the software renderer their vertices all the same.
        if (OutsideView(viewProjection * item.model, r->mesh->bounds())) {
            ++stats.culled;
            continue;
        }
        const Vector3 centre = r->mesh->bounds().center;
        item.depth = -(view * (item.model * Vector4(centre, 1.f))).z;
        batcher.Add(item);
    }
    batcher.Build();
    const auto& ordered = batcher.ordered();
    stats.meshRenderers += static_cast<int>(ordered.size());
    if (ordered.empty()) return;

    instances.resize(ordered.size());
    for (size_t i = 0; i < ordered.size(); ++i) {
        const DrawItem& item = ordered[i];
        Instance& inst = instances[i];
        std::memcpy(inst.model, &item.model[0][0], sizeof(inst.model));
        CopyColor(inst.color, item.color);
        CopyColor(inst.emission, item.emission);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        std::memcpy(inst.normal, &normal[0][0], sizeof(inst.normal));
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t bytes = instances.size() * sizeof(Instance);
    if (bytes > instanceCapacity) {
        instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

    glUseProgram(meshProgram);
    glUniformMatrix4fv(meshViewProj, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(meshTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    // The sun: the first directional light; without one everything shows its own colour.
    Vector3 lightDirection(0.f, -1.f, 0.f), lightColor(0.f), ambient(1.f);
    for (Light* l : world->lights())
        if (l->type == LightType::Directional && l->isActiveAndEnabled()) {
            lightDirection = VecMath::Normalized(l->direction());
            const Color c = l->LinearColor();
            lightColor = Vector3(c.r, c.g, c.b) * kDiffuse;
            ambient = Vector3(c.r, c.g, c.b) * kAmbient;
            break;
        }
    glUniform3fv(meshLightDir, 1, &lightDirection[0]);
    glUniform3fv(meshLightColor, 1, &lightColor[0]);
    glUniform3fv(meshAmbient, 1, &ambient[0]);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine's meshes wind clockwise; the view's flip of z keeps them so on screen.
    glFrontFace(GL_CW);
    bool blending = false;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawBatch& b : batcher.batches()) {
        auto found = meshes.find(b.mesh);
        if (found == meshes.end()) continue;
        const GpuMesh* gpu = &found->second;
        if (b.transparent != blending) {
            blending = b.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        glUniform1f(meshLit, b.lit ? 1.f : 0.f);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        SetInstanceAttributes(static_cast<size_t>(b.first));
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats.drawCalls;
        stats.triangles += gpu->indexCount / 3 * b.count;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}
