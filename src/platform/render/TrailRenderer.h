// Trails: a ribbon that follows its object through the scene and fades behind it (the
// monster's dash). The object's positions are sampled after the frame's movement and
// kept for `time` seconds of game time; the GL renderer draws the ribbon facing the camera,
// `startWidth` and `startColor` at the object, `endWidth` and `endColor` at its oldest end.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class TrailRenderer : public Component {
public:
    // Seconds a point of the trail lives.
    float time = 0.4f;
    float startWidth = 0.6f;
    float endWidth = 0.f;
    Color startColor = Color::White();
    Color endColor{1.f, 1.f, 1.f, 0.f};
    // A new point is laid once the object has moved this far from the last one.
    float minVertexDistance = 0.1f;
    // False stops laying points; those laid already live out their time.
    bool emitting = true;

    struct Point {
        Vector3 position{0.f};
        double time = 0.0;  // game time it was laid
    };
    // Oldest first; the object's current position is the trail's head beyond the last one.
    const std::vector<Point>& points() const { return points_; }
    void Clear() { points_.clear(); }

    // Lays a point where the object is (when it moved far enough) and drops expired ones.
    void Sample(double now);

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Point> points_;
};

// Samples every enabled trail after the frame's movement (after the game's LateUpdate).
class TrailSystem : public EngineSystem {
public:
    int order() const override { return 900; }
    void LateUpdate(float) override;

    const std::vector<TrailRenderer*>& trails() const { return trails_; }
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);

private:
    std::vector<TrailRenderer*> trails_;
};
