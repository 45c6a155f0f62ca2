// An axis-aligned box in world space: what colliders, meshes and renderers report as
// their extent, and what culling and overlap tests work with.
#pragma once

#include "platform/core/Math.h"

struct Bounds {
    Vector3 center{0.f};
    Vector3 extents{0.f};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& other) const;
    void Encapsulate(const Vector3& p);
    void Encapsulate(const Bounds& other);
};
