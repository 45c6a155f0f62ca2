/*
 * Maps points between world, viewport and screen space, builds the view and projection matrices,
 * and lists enabled cameras with the render world. Screen conversions go through pixelRect to
 * viewport coordinates, where 0 to 1 spans the view. From there Project and LocalDirection do
 * opposite work with the same half extents at depth 1. Depth is measured along the camera's +z in
 * world units and travels as the z of each point. The tangent of the field of view is cached and
 * shared by these conversions.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/render/RenderWorld.h"
#include "platform/ui/Screen.h"

namespace {
// Keeps the view defined for any field values a scene sets.
constexpr float kMinDepth = 1e-6f;
// At 180 degrees the tangent of the half angle has no bound, and at 0 the view has no width; the
// clamp stays clear of both.
float SafeFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) return 60.f;
    return Mathf::Clamp(degrees, 1.f, 179.f);
}
}  // namespace

void Camera::OnEnable() {
    if (RenderWorld* world = RenderWorld::Current()) world->Add(this);
}

void Camera::OnDisable() {
    if (RenderWorld* world = RenderWorld::Existing()) world->Remove(this);
}

// The first camera with the tag wins, else the first in the list; null when there is none.
Camera* Camera::main() {
    RenderWorld* world = RenderWorld::Existing();
    if (!world || world->cameras().empty()) return nullptr;
    for (Camera* c : world->cameras())
        if (c->CompareTag(MainCameraTag)) return c;
    return world->cameras().front();
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    if (targetTexture && targetTexture->width > 0 && targetTexture->height > 0) {
        w = static_cast<float>(targetTexture->width);
        h = static_cast<float>(targetTexture->height);
    }
    // The edges are clamped, not the size: x = -0.25 with width 1 on an 800 pixel target covers 0
    // to 600. A negative size collapses to an empty rectangle.
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return Rect::MinMaxRect(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

int Camera::pixelWidth() const {
    return Mathf::RoundToInt(pixelRect().width);
}
int Camera::pixelHeight() const {
    return Mathf::RoundToInt(pixelRect().height);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0.f ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation only, so a scaled parent does not distort the view.
    const Matrix4x4 cameraToWorld =
        glm::translate(Matrix4x4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    // The camera looks along +z here, while glm's default projection looks along -z.
    return glm::scale(Matrix4x4(1.f), Vector3(1.f, 1.f, -1.f)) * glm::inverse(cameraToWorld);
}

Matrix4x4 Camera::projectionMatrix() const {
    const float nearPlane = std::max(nearClipPlane, kMinDepth);
    // Equal planes would divide by zero: near 0.3 with far 0.1 uses 0.3003.
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspective(SafeFieldOfView(fieldOfView) * Mathf::Deg2Rad, aspect(), nearPlane, farPlane);
}

Vector2 Camera::HalfExtentsAtUnitDepth() const {
    return HalfExtents(aspect());
}

Vector2 Camera::HalfExtents(float aspectRatio) const {
    // Pointers and bars project every frame with a field of view that rarely changes.
    if (fieldOfView != tanOf_) {
        tanOf_ = fieldOfView;
        halfTan_ = std::tan(SafeFieldOfView(fieldOfView) * 0.5f * Mathf::Deg2Rad);
    }
    return {halfTan_ * aspectRatio, halfTan_};
}

// Gives viewport x and y, not clamped, and the true depth as z. With half extents of 1, local (2,
// 0, 4) lands at x = (0.5 + 1) / 2 = 0.75. Behind the camera x and y come out mirrored, so callers
// should look at the sign of z.
Vector3 Camera::Project(const Vector3& world, const Vector2& half) const {
    const Transform& t = transform();
    const Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    // A point on the camera's own plane has no projection; it lands as far out as a
    // point a hair in front of (or behind) it would.
    float depth = local.z;
    if (std::fabs(depth) < kMinDepth) depth = depth < 0.f ? -kMinDepth : kMinDepth;
    return {(local.x / (depth * half.x) + 1.f) * 0.5f, (local.y / (depth * half.y) + 1.f) * 0.5f, local.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    return Project(world, HalfExtentsAtUnitDepth());
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Rect r = pixelRect();
    // Takes the aspect from the rectangle at hand, which saves computing pixelRect again.
    const Vector3 v = Project(world, HalfExtents(r.height > 0.f ? r.width / r.height : 1.f));
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// Left at z = 1 rather than unit length, so multiplying by a depth lands exactly at that depth.
// Viewport x 0.75 with half extent 1 gives 0.5, and at depth 4 gives 2.
Vector3 Camera::LocalDirection(const Vector2& viewport) const {
    const Vector2 half = HalfExtentsAtUnitDepth();
    return {(viewport.x * 2.f - 1.f) * half.x, (viewport.y * 2.f - 1.f) * half.y, 1.f};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * (LocalDirection({viewport.x, viewport.y}) * viewport.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Rect r = pixelRect();
    // An empty view would divide by zero, so it counts as one pixel.
    const float w = std::max(r.width, 1.f), h = std::max(r.height, 1.f);
    return ViewportToWorldPoint({(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z});
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Transform& t = transform();
    const Vector3 local = LocalDirection(viewport);
    // As the direction has z = 1, multiplying by the near distance reaches the near plane, so the
    // ray skips what lies in front of it.
    const Vector3 origin = t.position() + t.rotation() * (local * std::max(nearClipPlane, 0.f));
    return Ray(origin, t.rotation() * local);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const Rect r = pixelRect();
    const float w = std::max(r.width, 1.f), h = std::max(r.height, 1.f);
    return ViewportPointToRay({(screen.x - r.x) / w, (screen.y - r.y) / h});
}
