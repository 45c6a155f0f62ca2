// What the GL renderer's files share: the vertex and instance layouts, the records of
// the GPU caches and the renderer's state. Only the renderer's own .cpp files include it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GLApi.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderBatch.h"
#include "platform/render/UIRenderer.h"
#include "platform/ui/Texture.h"

class ParticleSystem;
class TrailRenderer;

namespace render_detail {

// One object's record in the instance buffer: attributes 3 to 11 of the mesh program.
struct Instance {
    float model[16];
    float color[4];
    float emission[4];
    float normal[9];
};
static_assert(sizeof(Instance) == 33 * sizeof(float));

// A vertex of the particles, the trails and the interface.
struct PointVertex {
    float position[3];
    float uv[2];
    float color[4];
};

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::uint64_t lastFrame = 0;
};

struct GpuTexture {
    std::uint64_t pixelsId = 0;
    GLuint name = 0;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
};

// A camera's render surface: its picture is a GL texture the interface samples.
struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::uint64_t lastFrame = 0;
};

// A colour as the four floats of a vertex or instance record.
inline void CopyColor(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

}  // namespace render_detail

struct GLRenderer::Impl {
    bool ready = false;
    ShaderDialect dialect = ShaderDialect::GL330Core;
    GLuint meshProgram = 0, particleProgram = 0, uiProgram = 0;
    GLint meshViewProj = -1, meshTexture = -1, meshLightDir = -1, meshLightColor = -1, meshAmbient = -1,
          meshLit = -1;
    GLint particleViewProj = -1, uiMatrix = -1, uiTexture = -1;
    GLuint white = 0;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint pointVao = 0, pointVbo = 0;
    size_t pointCapacity = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboWidth = 0, fboHeight = 0;

    std::unordered_map<const Mesh*, render_detail::GpuMesh> meshes;
    std::unordered_map<const UITexture*, render_detail::GpuTexture> textures;
    std::unordered_map<const UITexture*, render_detail::GpuTarget> targets;
    std::uint64_t frame = 0;
    bool reportedGlError = false;

    RenderBatcher batcher;
    UIRenderer ui;
    RenderStats stats;
    std::vector<render_detail::Instance> instances;
    std::vector<render_detail::PointVertex> points;
    std::vector<Camera*> cameras;
    std::vector<ParticleSystem*> particleSystems;
    struct TrailPoint {
        Vector3 position;
        float age;  // 0 at the head, 1 at the end of the trail's time
    };
    std::vector<TrailPoint> trailLine;
    std::vector<Vector3> sides;

    bool Init(std::string& error);
    void Free();
    const render_detail::GpuMesh* MeshFor(const MeshPtr& mesh);
    GLuint TextureFor(const TextureHandle& texture);
    GLuint TextureFor(const UITexture* texture);
    const render_detail::GpuTarget* TargetFor(const TextureHandle& texture);
    static void DeleteTarget(render_detail::GpuTarget& t);
    void Sweep();
    void Frame();
    void DrawCamera(Camera& camera, const Matrix4x4& viewProjection);
    void DrawMeshes(Camera& camera, const Matrix4x4& view, const Matrix4x4& viewProjection);
    void DrawParticles(Camera& camera, const Matrix4x4& viewProjection);
    void DrawTrails(Camera& camera, const Matrix4x4& viewProjection);
    void AddTrail(const TrailRenderer& trail, const Vector3& eye, const Vector3& fallbackSide);
    void DrawInterface();
    void GatherParticleSystems();
    static void SetInstanceAttributes(size_t firstInstance);
};
