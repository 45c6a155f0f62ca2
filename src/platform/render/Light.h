// Lights of the scene. A directional light shines along its object's forward axis from
// infinitely far; point and spot lights shine from the object's position out to `range`.
#pragma once

#include "platform/core/GameObject.h"

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.f;
    float range = 10.f;
    // Full cone angle of a spot light, degrees.
    float spotAngle = 30.f;
    LightShadows shadows = LightShadows::None;
    // Layers lit; all by default.
    int cullingMask = ~0;

    // Where a directional light shines to (the object's forward axis).
    Vector3 direction() const { return transform().forward(); }
    // The colour as it lights: colour times intensity, alpha kept.
    Color LinearColor() const { return {color.r * intensity, color.g * intensity, color.b * intensity, color.a}; }

    void OnEnable() override;
    void OnDisable() override;
};
