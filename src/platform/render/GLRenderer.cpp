// The GL renderer's frame: its programs and buffers made and freed, the cameras drawn in
// order (render surfaces first, the interface last), and the offscreen target and pixels.
#include "platform/render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRendererImpl.h"
#include "platform/render/GLRendererShaders.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/ParticleSystem.h"
#include "platform/ui/Screen.h"

using namespace render_detail;

// Compiles the three programs, looks up their uniforms and makes the buffers shared by all draws.
// It returns at the first failure with `error` set and leaves whatever was already made in place;
// Initialize then calls Free, which skips names that are still 0.
bool GLRenderer::Impl::Init(std::string& error) {
    meshProgram = CompileProgram(dialect, "Lit", kMeshVertex, kMeshFragment, error);
    if (!meshProgram) return false;
    particleProgram = CompileProgram(dialect, "Particles", kColouredVertex, kParticleFragment, error);
    if (!particleProgram) return false;
    uiProgram = CompileProgram(dialect, "Interface", kColouredVertex, kUiFragment, error);
    if (!uiProgram) return false;
    // A name that is not an active uniform gives -1, and GL silently ignores values set at
    // location -1, so a uniform the shader compiler dropped does no harm.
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
    // The default minifying filter expects mipmaps. This texture has only level 0, so without a
    // plain filter it would be incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Made before any mesh is cached, because MeshFor ties the vertex array of each mesh to this
    // buffer.
    glGenBuffers(1, &instanceVbo);
    // A vertex is 9 floats, 36 bytes: position at 0, uv at 12, colour at 20. glVertexAttribPointer
    // stores the buffer bound at that moment in the bound vertex array, so both must be bound
    // before the pointers are set.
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

// Deletes every GL object and sets its name back to 0, so it also works after an Init that stopped
// halfway, and running it twice is harmless. The context that made the objects must still be
// current.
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
    // With fbo back at 0, Frame draws into the window's framebuffer until UseOffscreenTarget is
    // called again.
    if (fbo) glDeleteFramebuffers(1, &fbo), fbo = 0;
    for (GLuint* r : {&fboColor, &fboDepth})
        if (*r) glDeleteRenderbuffers(1, r), *r = 0;
    ready = false;
}

// Collects the systems with live particles once a frame, for all cameras together. The list holds
// plain pointers into the scenes, so it is rebuilt each time rather than kept; without an engine
// it stays empty.
void GLRenderer::Impl::GatherParticleSystems() {
    particleSystems.clear();
    Engine* engine = Engine::Current();
    if (!engine) return;
    // The two scenes by reference: loadedScenes() would build a list every frame.
    for (Scene* scene : {&engine->activeScene(), &engine->persistentScene()})
        for (const auto& obj : scene->objects()) {
            // An inactive object is passed over before the casts on its components.
            if (!obj->activeInHierarchy()) continue;
            for (const auto& c : obj->components())
                if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()))
                    if (ps->isActiveAndEnabled() && ps->particleCount() > 0) particleSystems.push_back(ps);
        }
}

// The order matters: sort the cameras, fill the render surfaces, clear the main target, draw its
// cameras, then the interface. In the sort, depths 1, 0, 0 become 0, 0, 1; the strict comparison
// stops at an equal depth, so the two zeros keep their order.
void GLRenderer::Impl::Frame() {
    ++frame;
    // Reset here and not per camera, so the counts add up over all cameras of the frame.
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
        // Only cameras with a targetTexture draw in this pass; the loop after the main clear takes
        // the others.
        if (!camera->targetTexture) continue;
        const GpuTarget* target = TargetFor(camera->targetTexture);
        // TargetFor gives null for a size outside 1..8192 or an incomplete framebuffer; that
        // camera is left out this frame.
        if (!target) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
        DrawCamera(*camera, camera->projectionMatrix() * camera->worldToCameraMatrix());
    }

    const int width = std::max(Screen::width, 1), height = std::max(Screen::height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // glClear obeys the scissor box, so the test must be off for the whole target to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    // glClear also obeys the depth mask; with depth writes off the depth buffer would keep its old
    // values.
    glDepthMask(GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    // Whatever no camera's rect covers stays black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* camera : cameras)
        if (!camera->targetTexture)
            DrawCamera(*camera, camera->projectionMatrix() * camera->worldToCameraMatrix());

    // DrawCamera leaves the viewport at its camera's rect; the interface needs the whole target
    // again.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    DrawInterface();
    glBindVertexArray(0);
    // After drawing, so that whatever this frame used already carries the current frame number and
    // is kept.
    Sweep();
    // A driver's complaint is logged once with the frame it came in; drawing carries on.
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR && !reportedGlError) {
        reportedGlError = true;
        Debug::LogError("GLRenderer: GL reports error " + std::to_string(status) + " in frame " +
                        std::to_string(frame));
    }
}

// Draws one camera into the framebuffer the caller has bound; clears and drawing stay inside the
// camera's pixel rect.
void GLRenderer::Impl::DrawCamera(Camera& camera, const Matrix4x4& viewProjection) {
    const Rect r = camera.pixelRect();
    // Rounded to the nearest pixel, halves away from zero: a width of 640.5 becomes 641.
    const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(r.width)),
                  h = static_cast<GLsizei>(std::lround(r.height));
    // Leaves before any GL state is touched; a negative size would be a GL error.
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // The viewport does not limit glClear, but the scissor box does. Without it a camera covering
    // half the screen would wipe the other half too.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        // No sky is drawn here: Skybox clears to the background colour just as SolidColor does.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            const Color bg = camera.backgroundColor;
            // Alpha is 1 whatever the background's own alpha, so a cleared render surface starts
            // opaque.
            glClearColor(bg.r, bg.g, bg.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            // Keeps the colours of earlier cameras but forgets their depth, so this camera's
            // things are not hidden behind theirs.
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

// Defined here, where Impl is a complete type, as unique_ptr needs that to delete it. The GL
// context must still be current if the renderer is ready.
GLRenderer::~GLRenderer() {
    Shutdown();
}

bool GLRenderer::Initialize(ShaderDialect dialect, std::string& error) {
    // Calling Initialize again first frees the objects of the earlier call.
    Shutdown();
    // Set before Init, which compiles the programs for this dialect.
    impl_->dialect = dialect;
    if (!glGetString(GL_VERSION)) {
        error = "no GL context is current";
        return false;
    }
    if (!impl_->Init(error)) {
        // Shutdown would do nothing here, as ready is still false, so the partly made objects are
        // freed directly.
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
    // The check keeps GL untouched when Initialize never succeeded. Free clears ready, so a second
    // call does nothing.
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

// May be called again with another size: the same three GL objects are kept and only their storage
// is replaced. Frame takes its viewport from Screen, not from w and h, so the caller has to keep
// the two in step.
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
    // Stored only once the framebuffer is complete; ReadPixels sizes its result by these.
    s.fboWidth = w;
    s.fboHeight = h;
    return true;
}

// Returns false without touching `rgba` when the renderer is not ready or GL reports an error; in
// the second case width and height are already set.
bool GLRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!impl_->ready) return false;
    width = impl_->fbo ? impl_->fboWidth : std::max(Screen::width, 1);
    height = impl_->fbo ? impl_->fboHeight : std::max(Screen::height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    glFinish();
    std::vector<std::uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are packed without padding, matching the width * height * 4 bytes of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL hands over the bottom row first, so the rows are turned over: with height 3, output rows
    // 0, 1, 2 come from rows 2, 1, 0.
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
        // glGetString can return null, from which a std::string must not be built.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VENDOR) + " / " + text(GL_RENDERER) + " / " + text(GL_VERSION);
}
