// The GL renderer's last pass: the interface's triangles on top of the scenes, screen
// canvases in pixels and world-space canvases through the main camera.
#include <algorithm>
#include <cstring>

#include "platform/render/Camera.h"
#include "platform/render/GLRendererImpl.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

namespace {

// Puts the origin at the bottom left with y pointing up, one unit per pixel. The wide depth range
// keeps interface vertices whose z lies within 100000 of zero from being clipped.
Matrix4x4 Ortho(float w, float h) {
    return glm::ortho(0.f, w, 0.f, h, -100000.f, 100000.f);
}

}  // namespace

using namespace render_detail;

void GLRenderer::Impl::DrawInterface() {
    Engine* engine = Engine::Current();
    UISystem* system = engine ? engine->FindSystem<UISystem>() : nullptr;
    if (!system) return;
    ui.Build(*system);
    const auto& vertices = ui.vertices();
    stats.uiVertices = static_cast<int>(vertices.size());
    if (vertices.empty()) return;
    // The particle and trail passes fill this same scratch vector, so its old contents are
    // overwritten in full here and must not be relied on afterwards.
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
    // Growing to at least double keeps reallocation rare: a capacity of 1000 bytes asked for 1200
    // becomes 2000, asked for 5000 becomes 5000. The null data pointer only reserves storage; the
    // upload below fills it.
    if (bytes > uiCapacity) {
        uiCapacity = std::max(bytes, uiCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), points.data());
    glUseProgram(uiProgram);
    glUniform1i(uiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Without depth testing the batches paint over one another in list order, so that order
    // decides what is on top.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Matrix4x4 screen = Ortho(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    Camera* main = Camera::main();
    // With no main camera this value is just a filler, because the loop skips world-space batches
    // in that case.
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
