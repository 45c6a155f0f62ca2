// The GL renderer's frame and passes: its programs and buffers made and freed, meshes,
// particles, trails and the interface drawn, and the offscreen target and pixels.
#include "platform/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRendererImpl.h"
#include "platform/render/GLRendererShaders.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/Screen.h"

using namespace render_detail;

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

namespace {

Matrix4x4 Ortho(float w, float h) {
    return glm::ortho(0.f, w, 0.f, h, -100000.f, 100000.f);
}

}  // namespace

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
