// The GL renderer's blended passes in the scene: particles as camera-facing quads and
// trails as ribbons turned to the camera, both streamed through the point buffer.
#include <algorithm>
#include <cstring>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRendererImpl.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/ParticleSystem.h"

using namespace render_detail;

// Gathers the particles of all visible systems into one vertex list and draws it with a single
// call. Nothing is sorted by distance, so overlapping particles blend in the order the systems and
// their particles are listed.
void GLRenderer::Impl::DrawParticles(Camera& camera, const Matrix4x4& viewProjection) {
    points.clear();
    const Quaternion rot = camera.transform().rotation();
    // Building the quads from the camera's own right and up axes makes each one lie parallel to
    // the view plane.
    const Vector3 right = rot * Vec3::right, up = rot * Vec3::up;
    for (ParticleSystem* ps : particleSystems) {
        const int layer = ps->gameObject().layer;
        // The bounds test comes first because shifting a 32-bit mask by a negative amount or by 32
        // and more is undefined. A layer outside 0 to 31 therefore skips the mask and is drawn.
        if (layer >= 0 && layer < 32 && !((camera.cullingMask >> layer) & 1)) continue;
        for (const Particle& p : ps->particles()) {
            const Vector3 c = ps->WorldPosition(p);
            // A negative size counts as zero, which collapses the quad to a point instead of
            // turning it inside out.
            const float half = std::max(p.size, 0.f) * 0.5f;
            Color color = p.color;
            // The last third of a life fades out.
            if (p.startLifetime > 0.f)
                color.a *= Mathf::Clamp01(p.remainingLifetime / (p.startLifetime / 3.f));
            // Corners run around the quad from the lower left, matching the texture coordinates
            // below: a size of 1 puts them half a unit from the centre along each axis.
            const Vector3 corners[4] = {c - (right + up) * half, c + (right - up) * half,
                                        c + (right + up) * half, c + (up - right) * half};
            const Vector2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
            // Two triangles that share the diagonal from corner 0 to corner 2, six vertices per
            // particle since no index buffer is used.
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
    // The capacity belongs to the point buffer, which trails use too, so growth in either pass
    // serves both.
    if (bytes > pointCapacity) {
        pointCapacity = std::max(bytes, pointCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pointCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), points.data());
    glUseProgram(particleProgram);
    glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, &viewProjection[0][0]);
    // Particles are tested against depth already drawn, so solid meshes hide them, but they write
    // none, so one soft quad does not cut a hole in another behind it.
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

// Appends one ribbon to the shared point list without clearing it, so the caller clears once and
// then adds every trail. A trail with fewer than two line points adds nothing.
void GLRenderer::Impl::AddTrail(const TrailRenderer& trail, const Vector3& eye, const Vector3& fallbackSide) {
    // The trail's line: its points, then the object itself as the head.
    trailLine.clear();
    // Age runs from 0 for a fresh point to 1 at the end of its life: with a trail time of 2
    // seconds, a point left 0.5 seconds ago gets 0.25. The small floor on the lifetime prevents
    // division by zero.
    const double now = Time::time();
    const float life = std::max(trail.time, 1e-4f);
    for (const TrailRenderer::Point& p : trail.points())
        trailLine.push_back({p.position, Mathf::Clamp01(static_cast<float>(now - p.time) / life)});
    const Vector3 head = trail.transform().position();
    // The head joins the line only while emitting, and only if it has moved off the last point,
    // since a segment of no length has no direction.
    if (trail.emitting && (trailLine.empty() || glm::distance(trailLine.back().position, head) > 1e-4f))
        trailLine.push_back({head, 0.f});
    const size_t n = trailLine.size();
    if (n < 2) return;
    sides.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its predecessor to its successor, which smooths the
        // bends; the clamped indices make it one-sided at both ends.
        const Vector3 along =
            trailLine[std::min(i + 1, n - 1)].position - trailLine[i > 0 ? i - 1 : 0].position;
        // The cross product is perpendicular to both the trail and the line to the eye, so the
        // ribbon shows its width to the viewer. It shrinks to nothing where the trail points
        // straight at the eye, and the camera's right axis stands in there.
        Vector3 side = glm::cross(along, eye - trailLine[i].position);
        const float length = glm::length(side);
        side = length > 1e-6f ? side / length : fallbackSide;
        // Half the width goes to each side of the line: widths from 1 to 0 at age 0.25 give 0.75,
        // so an offset of 0.375.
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
    // Neighbouring segments use the same offset at their common point, so the ribbon has no gaps
    // at its bends.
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
    // The interface pass sets this same uniform to its own matrices, so each pass has to set it
    // again before drawing.
    glUniformMatrix4fv(uiMatrix, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(uiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // With culling off a ribbon shows whichever way its triangles wind.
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
