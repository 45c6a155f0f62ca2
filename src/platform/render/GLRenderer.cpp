#include "platform/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GLApi.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderBatch.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UIRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/Screen.h"

namespace {

// Light that reaches faces turned away from the sun, as a share of the light's colour.
constexpr float kAmbient = 0.45f;
constexpr float kDiffuse = 0.65f;
// What an object with no colour of its own is drawn in.
const Color kUncoloured{0.5f, 0.5f, 0.5f, 1.f};
// Unused GL meshes and textures are let go this often (in frames).
constexpr std::uint64_t kSweepFrames = 300;

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec3 iNormal0;
layout(location = 10) in vec3 iNormal1;
layout(location = 11) in vec3 iNormal2;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColor = iColor;
    vEmission = iEmission.rgb;
}
)";

const char* kMeshFragment = R"(
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, -uLightDirection), 0.0);
    vec3 light = mix(vec3(1.0), uAmbient + uLightColor * facing, uLit);
    fragColor = vec4(base.rgb * light + vEmission, base.a);
}
)";

const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    // Round specks with a soft rim.
    float r = length(vUv * 2.0 - 1.0);
    float a = clamp((1.0 - r) * 4.0, 0.0, 1.0);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Particles and the interface alike: positions already in the space the matrix maps from.
const char* kColouredVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

struct Instance {
    float model[16];
    float color[4];
    float emission[4];
    float normal[9];
};
static_assert(sizeof(Instance) == 33 * sizeof(float));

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
// Marks a surface that cannot be drawn into, so the error is logged once.
constexpr std::uint64_t kBadTarget = ~std::uint64_t{0};

// The material's colour by the names scenes use, in order of preference.
Color BaseColorOf(const Material& m, bool textured) {
    for (const char* property : {Material::ColorProperty, "mainColor", "_Color"})
        if (m.colors().contains(property)) return m.GetColor(property);
    return textured ? Color::White() : kUncoloured;
}

void CopyColor(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

Matrix4x4 Ortho(float w, float h) {
    return glm::ortho(0.f, w, 0.f, h, -100000.f, 100000.f);
}

}  // namespace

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

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const UITexture*, GpuTexture> textures;
    std::unordered_map<const UITexture*, GpuTarget> targets;
    std::uint64_t frame = 0;
    bool reportedGlError = false;

    RenderBatcher batcher;
    UIRenderer ui;
    RenderStats stats;
    std::vector<Instance> instances;
    std::vector<PointVertex> points;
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
    const GpuMesh* MeshFor(const MeshPtr& mesh);
    GLuint TextureFor(const TextureHandle& texture);
    GLuint TextureFor(const UITexture* texture);
    const GpuTarget* TargetFor(const TextureHandle& texture);
    static void DeleteTarget(GpuTarget& t);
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

bool GLRenderer::Impl::Init(std::string& error) {
    meshProgram = CompileProgram(dialect, "Lit", kMeshVertex, kMeshFragment, error);
    if (!meshProgram) return false;
    particleProgram = CompileProgram(dialect, "Particles", kColouredVertex, kParticleFragment, error);
    if (!particleProgram) return false;
    uiProgram = CompileProgram(dialect, "Interface", kColouredVertex, kUiFragment, error);
    if (!uiProgram) return false;
    meshViewProj = glGetUniformLocation(meshProgram, "uViewProjection");
    meshTexture = glGetUniformLocation(meshProgram, "uTexture");
    meshLightDir = glGetUniformLocation(meshProgram, "uLightDirection");
    meshLightColor = glGetUniformLocation(meshProgram, "uLightColor");
    meshAmbient = glGetUniformLocation(meshProgram, "uAmbient");
    meshLit = glGetUniformLocation(meshProgram, "uLit");
    particleViewProj = glGetUniformLocation(particleProgram, "uMatrix");
    uiMatrix = glGetUniformLocation(uiProgram, "uMatrix");
    uiTexture = glGetUniformLocation(uiProgram, "uTexture");

    // Untextured things sample this one white texel, so one program serves both.
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const std::uint8_t texel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenBuffers(1, &instanceVbo);
    auto pointLayout = [](GLuint& vao, GLuint& vbo) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const GLsizei stride = sizeof(PointVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PointVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PointVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(PointVertex, color)));
        glBindVertexArray(0);
    };
    pointLayout(pointVao, pointVbo);
    pointLayout(uiVao, uiVbo);
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "GL reports error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GLRenderer::Impl::Free() {
    for (auto& [key, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [key, t] : textures) glDeleteTextures(1, &t.name);
    textures.clear();
    for (auto& [key, t] : targets) DeleteTarget(t);
    targets.clear();
    for (GLuint* p : {&meshProgram, &particleProgram, &uiProgram})
        if (*p) glDeleteProgram(*p), *p = 0;
    for (GLuint* b : {&instanceVbo, &pointVbo, &uiVbo})
        if (*b) glDeleteBuffers(1, b), *b = 0;
    for (GLuint* a : {&pointVao, &uiVao})
        if (*a) glDeleteVertexArrays(1, a), *a = 0;
    if (white) glDeleteTextures(1, &white), white = 0;
    if (fbo) glDeleteFramebuffers(1, &fbo), fbo = 0;
    for (GLuint* r : {&fboColor, &fboDepth})
        if (*r) glDeleteRenderbuffers(1, r), *r = 0;
    ready = false;
}

void GLRenderer::Impl::SetInstanceAttributes(size_t firstInstance) {
    const GLsizei stride = sizeof(Instance);
    const size_t base = firstInstance * sizeof(Instance);
    auto at = [base](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + sizeof(float) * 4 * i));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, emission)));
    for (int i = 0; i < 3; ++i)
        glVertexAttribPointer(9 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + sizeof(float) * 3 * i));
}

const GpuMesh* GLRenderer::Impl::MeshFor(const MeshPtr& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end() && it->second.source.lock() == mesh) {
        it->second.lastFrame = frame;
        return &it->second;
    }
    std::string why;
    if (mesh->vertices.empty() || mesh->triangles.empty() || !mesh->IsValid(&why)) {
        static bool warned = false;
        if (!warned && !why.empty()) Debug::LogError("GLRenderer: " + why + "; not drawn");
        warned = true;
        return nullptr;
    }
    GpuMesh g;
    if (it != meshes.end()) {
        // Same address, another mesh: the old one is gone.
        g = it->second;
    } else {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.source = mesh;
    g.lastFrame = frame;
    g.indexCount = static_cast<GLsizei>(mesh->triangles.size());
    const size_t n = mesh->vertices.size();
    std::vector<float> data(n * 8, 0.f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * 8];
        v[0] = mesh->vertices[i].x, v[1] = mesh->vertices[i].y, v[2] = mesh->vertices[i].z;
        const Vector3 normal = mesh->normals.empty() ? Vec3::up : mesh->normals[i];
        v[3] = normal.x, v[4] = normal.y, v[5] = normal.z;
        if (!mesh->uv.empty()) v[6] = mesh->uv[i].x, v[7] = mesh->uv[i].y;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->triangles.size() * sizeof(std::uint32_t)),
                 mesh->triangles.data(), GL_STATIC_DRAW);
    // Per-instance data comes from the shared instance buffer, one record per object.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint loc = 3; loc <= 11; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    SetInstanceAttributes(0);
    glBindVertexArray(0);
    auto [pos, inserted] = meshes.insert_or_assign(mesh.get(), g);
    return &pos->second;
}

GLuint GLRenderer::Impl::TextureFor(const TextureHandle& texture) {
    return TextureFor(texture.get());
}

GLuint GLRenderer::Impl::TextureFor(const UITexture* texture) {
    TexturePixels* px = Texture2D::PixelsOf(texture);
    if (!px) {
        auto target = targets.find(texture);
        return target != targets.end() ? target->second.color : white;
    }
    auto it = textures.find(texture);
    if (it == textures.end()) {
        GpuTexture g;
        glGenTextures(1, &g.name);
        it = textures.emplace(texture, g).first;
    }
    GpuTexture& g = it->second;
    g.lastFrame = frame;
    // The cache holds no reference: a new picture at a freed one's address has another id.
    if (g.version != px->version || g.pixelsId != px->id) {
        g.version = px->version;
        g.pixelsId = px->id;
        glBindTexture(GL_TEXTURE_2D, g.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px->width, px->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     px->rgba.data());
        const GLint filter = px->pointFilter ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return g.name;
}

void GLRenderer::Impl::Sweep() {
    if (frame % kSweepFrames != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = targets.begin(); it != targets.end();) {
        if (it->second.lastFrame + kSweepFrames < frame) {
            DeleteTarget(it->second);
            it = targets.erase(it);
        } else {
            ++it;
        }
    }
    // Textures not drawn for a while are dropped (texts that changed, skins no longer shown).
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.lastFrame + kSweepFrames < frame) {
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GLRenderer::Impl::GatherParticleSystems() {
    particleSystems.clear();
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The two scenes by reference: loadedScenes() would build a list every frame.
    for (Scene* scene : {&engine->activeScene(), &engine->persistentScene()})
        for (const auto& obj : scene->objects()) {
            if (!obj->activeInHierarchy()) continue;
            for (const auto& c : obj->components())
                if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()))
                    if (ps->isActiveAndEnabled() && ps->particleCount() > 0) particleSystems.push_back(ps);
        }
}

void GLRenderer::Impl::Frame() {
    ++frame;
    stats = {};
    cameras.clear();
    if (RenderWorld* world = RenderWorld::Existing())
        for (Camera* c : world->cameras()) cameras.push_back(c);
    // By depth, equal depths in the order enabled; an insertion sort of a few cameras
    // takes no buffer, as stable_sort would.
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t k = i; k > 0 && cameras[k]->depth < cameras[k - 1]->depth; --k)
            std::swap(cameras[k], cameras[k - 1]);
    if (!cameras.empty()) GatherParticleSystems();

    // Render surfaces first, so the screen's interface shows this frame's pictures.
    for (Camera* camera : cameras) {
        if (!camera->targetTexture) continue;
        const GpuTarget* target = TargetFor(camera->targetTexture);
        if (!target) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
        DrawCamera(*camera, camera->projectionMatrix() * camera->worldToCameraMatrix());
    }

    const int width = std::max(Screen::width, 1), height = std::max(Screen::height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : cameras)
        if (!camera->targetTexture)
            DrawCamera(*camera, camera->projectionMatrix() * camera->worldToCameraMatrix());

    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    DrawInterface();
    glBindVertexArray(0);
    Sweep();
    // A driver's complaint is logged once with the frame it came in; drawing carries on.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR && !reportedGlError) {
        reportedGlError = true;
        Debug::LogError("GLRenderer: GL reports error " + std::to_string(status) + " in frame " +
                        std::to_string(frame));
    }
}

const GpuTarget* GLRenderer::Impl::TargetFor(const TextureHandle& texture) {
    const int w = texture->width, h = texture->height;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
        if (texture->rendererId != kBadTarget) {
            Debug::LogError("GLRenderer: render surface \"" + texture->name + "\" of " + std::to_string(w) +
                            " x " + std::to_string(h) + " pixels cannot be drawn into");
            texture->rendererId = kBadTarget;
        }
        return nullptr;
    }
    auto it = targets.find(texture.get());
    if (it != targets.end() && (it->second.width != w || it->second.height != h)) {
        DeleteTarget(it->second);
        targets.erase(it);
        it = targets.end();
    }
    if (it == targets.end()) {
        GpuTarget t;
        t.width = w;
        t.height = h;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogError("GLRenderer: render surface \"" + texture->name + "\" cannot be drawn into");
            DeleteTarget(t);
            texture->rendererId = kBadTarget;
            return nullptr;
        }
        it = targets.emplace(texture.get(), t).first;
    }
    it->second.lastFrame = frame;
    // What the interface looks for: this picture has been drawn by the renderer.
    texture->rendererId = it->second.color;
    return &it->second;
}

void GLRenderer::Impl::DeleteTarget(GpuTarget& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

void GLRenderer::Impl::DrawCamera(Camera& camera, const Matrix4x4& viewProjection) {
    const Rect r = camera.pixelRect();
    const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(r.width)),
                  h = static_cast<GLsizei>(std::lround(r.height));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            const Color bg = camera.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    DrawMeshes(camera, camera.worldToCameraMatrix(), viewProjection);
    DrawParticles(camera, viewProjection);
    DrawTrails(camera, viewProjection);
    glDisable(GL_SCISSOR_TEST);
}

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

void GLRenderer::Impl::DrawParticles(Camera& camera, const Matrix4x4& viewProjection) {
    points.clear();
    const Quaternion rot = camera.transform().rotation();
    const Vector3 right = rot * Vec3::right, up = rot * Vec3::up;
    for (ParticleSystem* ps : particleSystems) {
        const int layer = ps->gameObject().layer;
        if (layer >= 0 && layer < 32 && !((camera.cullingMask >> layer) & 1)) continue;
        for (const Particle& p : ps->particles()) {
            const Vector3 c = ps->WorldPosition(p);
            const float half = std::max(p.size, 0.f) * 0.5f;
            Color color = p.color;
            // The last third of a life fades out.
            if (p.startLifetime > 0.f)
                color.a *= Mathf::Clamp01(p.remainingLifetime / (p.startLifetime / 3.f));
            const Vector3 corners[4] = {c - (right + up) * half, c + (right - up) * half,
                                        c + (right + up) * half, c + (up - right) * half};
            const Vector2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                PointVertex v;
                std::memcpy(v.position, &corners[k][0], sizeof(v.position));
                v.uv[0] = uvs[k].x, v.uv[1] = uvs[k].y;
                CopyColor(v.color, color);
                points.push_back(v);
            }
            ++stats.particles;
        }
    }
    if (points.empty()) return;
    glBindVertexArray(pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, pointVbo);
    const size_t bytes = points.size() * sizeof(PointVertex);
    if (bytes > pointCapacity) {
        pointCapacity = std::max(bytes, pointCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pointCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), points.data());
    glUseProgram(particleProgram);
    glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, &viewProjection[0][0]);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(points.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(points.size() / 3);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GLRenderer::Impl::AddTrail(const TrailRenderer& trail, const Vector3& eye, const Vector3& fallbackSide) {
    // The trail's line: its points, then the object itself as the head.
    trailLine.clear();
    const double now = Time::time;
    const float life = std::max(trail.time, 1e-4f);
    for (const TrailRenderer::Point& p : trail.points())
        trailLine.push_back({p.position, Mathf::Clamp01(static_cast<float>(now - p.time) / life)});
    const Vector3 head = trail.transform().position();
    if (trail.emitting && (trailLine.empty() || glm::distance(trailLine.back().position, head) > 1e-4f))
        trailLine.push_back({head, 0.f});
    const size_t n = trailLine.size();
    if (n < 2) return;
    sides.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 along =
            trailLine[std::min(i + 1, n - 1)].position - trailLine[i > 0 ? i - 1 : 0].position;
        Vector3 side = glm::cross(along, eye - trailLine[i].position);
        const float length = glm::length(side);
        side = length > 1e-6f ? side / length : fallbackSide;
        const float width = Mathf::Lerp(trail.startWidth, trail.endWidth, trailLine[i].age);
        sides[i] = side * (std::max(width, 0.f) * 0.5f);
    }
    auto vertex = [&](const Vector3& p, float u, float v, float age) {
        PointVertex out;
        std::memcpy(out.position, &p[0], sizeof(out.position));
        out.uv[0] = u, out.uv[1] = v;
        CopyColor(out.color, Color::Lerp(trail.startColor, trail.endColor, age));
        points.push_back(out);
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const TrailPoint& a = trailLine[i];
        const TrailPoint& b = trailLine[i + 1];
        vertex(a.position - sides[i], 0.f, 0.f, a.age);
        vertex(a.position + sides[i], 0.f, 1.f, a.age);
        vertex(b.position + sides[i + 1], 1.f, 1.f, b.age);
        vertex(a.position - sides[i], 0.f, 0.f, a.age);
        vertex(b.position + sides[i + 1], 1.f, 1.f, b.age);
        vertex(b.position - sides[i + 1], 1.f, 0.f, b.age);
    }
    ++stats.trails;
}

void GLRenderer::Impl::DrawTrails(Camera& camera, const Matrix4x4& viewProjection) {
    Engine* engine = Engine::Current();
    TrailSystem* system = engine ? engine->FindSystem<TrailSystem>() : nullptr;
    if (!system || system->trails().empty()) return;
    points.clear();
    const Vector3 eye = camera.transform().position();
    const Vector3 fallbackSide = camera.transform().rotation() * Vec3::right;
    for (TrailRenderer* trail : system->trails()) {
        const int layer = trail->gameObject().layer;
        if (layer >= 0 && layer < 32 && !((camera.cullingMask >> layer) & 1)) continue;
        AddTrail(*trail, eye, fallbackSide);
    }
    if (points.empty()) return;
    glBindVertexArray(pointVao);
    glBindBuffer(GL_ARRAY_BUFFER, pointVbo);
    const size_t bytes = points.size() * sizeof(PointVertex);
    if (bytes > pointCapacity) {
        pointCapacity = std::max(bytes, pointCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pointCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), points.data());
    // Flat ribbons: the interface's program (colour times a white texel) in the scene's view.
    glUseProgram(uiProgram);
    glUniformMatrix4fv(uiMatrix, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(uiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(points.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(points.size() / 3);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GLRenderer::Impl::DrawInterface() {
    Engine* engine = Engine::Current();
    UISystem* system = engine ? engine->FindSystem<UISystem>() : nullptr;
    if (!system) return;
    ui.Build(*system);
    const auto& vertices = ui.vertices();
    stats.uiVertices = static_cast<int>(vertices.size());
    if (vertices.empty()) return;
    points.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const UIDrawVertex& v = vertices[i];
        PointVertex& p = points[i];
        std::memcpy(p.position, &v.position[0], sizeof(p.position));
        p.uv[0] = v.uv.x, p.uv[1] = v.uv.y;
        CopyColor(p.color, v.color);
    }
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const size_t bytes = points.size() * sizeof(PointVertex);
    if (bytes > uiCapacity) {
        uiCapacity = std::max(bytes, uiCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), points.data());
    glUseProgram(uiProgram);
    glUniform1i(uiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Matrix4x4 screen = Ortho(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    Camera* main = Camera::main();
    const Matrix4x4 world = main ? main->projectionMatrix() * main->worldToCameraMatrix() : screen;
    for (const UIDrawBatch& b : ui.batches()) {
        if (b.worldSpace && !main) continue;
        glUniformMatrix4fv(uiMatrix, 1, GL_FALSE, b.worldSpace ? &world[0][0] : &screen[0][0]);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
        stats.triangles += b.count / 3;
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

GLRenderer::GLRenderer() : impl_(std::make_unique<Impl>()) {}

GLRenderer::~GLRenderer() {
    Shutdown();
}

bool GLRenderer::Initialize(ShaderDialect dialect, std::string& error) {
    Shutdown();
    impl_->dialect = dialect;
    if (!glGetString(GL_VERSION)) {
        error = "no GL context is current";
        return false;
    }
    if (!impl_->Init(error)) {
        impl_->Free();
        return false;
    }
    impl_->ready = true;
    Debug::Log("GLRenderer: drawing with " + DescribeContext());
    return true;
}

bool GLRenderer::ready() const {
    return impl_->ready;
}

void GLRenderer::Shutdown() {
    if (impl_->ready) impl_->Free();
}

void GLRenderer::Render() {
    if (drawEveryFrame) DrawFrame();
}

void GLRenderer::DrawFrame() {
    if (impl_->ready) impl_->Frame();
}

void GLRenderer::Finish() {
    if (impl_->ready) glFinish();
}

bool GLRenderer::UseOffscreenTarget(int w, int h, std::string& error) {
    if (!impl_->ready) {
        error = "the renderer is not initialised";
        return false;
    }
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
        error = "an offscreen picture of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels cannot be made";
        return false;
    }
    Impl& s = *impl_;
    if (!s.fbo) {
        glGenFramebuffers(1, &s.fbo);
        glGenRenderbuffers(1, &s.fboColor);
        glGenRenderbuffers(1, &s.fboDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, s.fboColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, s.fboDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.fboColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.fboDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen picture is incomplete (GL status " + std::to_string(status) + ")";
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    s.fboWidth = w;
    s.fboHeight = h;
    return true;
}

bool GLRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!impl_->ready) return false;
    width = impl_->fbo ? impl_->fboWidth : std::max(Screen::width, 1);
    height = impl_->fbo ? impl_->fboHeight : std::max(Screen::height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    glFinish();
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row],
                    row);
    return true;
}

const RenderStats& GLRenderer::stats() const {
    return impl_->stats;
}

std::string GLRenderer::DescribeContext() const {
    auto text = [](GLenum what) {
        const GLubyte* s = glGetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VENDOR) + " / " + text(GL_RENDERER) + " / " + text(GL_VERSION);
}
