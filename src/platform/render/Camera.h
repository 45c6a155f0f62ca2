// Cameras: a perspective view of the scene from the object's transform, looking along its
// forward (+z) axis with y up. Screen points are in pixels with the origin at the
// bottom-left corner of the camera's viewport; their z is the depth in scene units along
// the camera's forward axis (negative behind the camera).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/render/Ray.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    static constexpr const char* MainCameraTag = "MainCamera";

    // Vertical, in degrees; kept within 1..179 when used.
    float fieldOfView = 60.f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    // The part of the screen drawn into, 0..1 from the bottom-left corner.
    Rect rect{0.f, 0.f, 1.f, 1.f};
    // Higher draws later (on top of lower ones).
    float depth = 0.f;
    // Layers drawn; all by default.
    int cullingMask = ~0;
    // Draws into this picture instead of the screen when set.
    TextureHandle targetTexture;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null
    // when no camera is enabled.
    static Camera* main();

    // The viewport in pixels (of the screen, or of targetTexture).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // The engine's space is left-handed; these are the right-handed matrices of GL, the
    // view one looking down -z.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // x and y in 0..1 over the viewport, z the depth.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // The point `screen.z` units in front of the camera under the screen point.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vector2& screen) const;
    Ray ViewportPointToRay(const Vector2& viewport) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's height and width at depth 1 (for the given aspect).
    Vector2 HalfExtentsAtUnitDepth() const;
    Vector2 HalfExtents(float aspectRatio) const;
    // A world point in viewport coordinates, with its depth, for those half extents.
    Vector3 Project(const Vector3& world, const Vector2& half) const;
    // Camera-local direction (z = 1) through a viewport point.
    Vector3 LocalDirection(const Vector2& viewport) const;

    // tan(fieldOfView / 2), kept for the field of view it was taken of.
    mutable float tanOf_ = -1.f;
    mutable float halfTan_ = 0.f;
};
