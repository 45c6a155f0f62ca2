// A half-line from an origin along a direction of length 1.
#pragma once

#include "platform/core/Math.h"

struct Ray {
    Vector3 origin{0.f};
    Vector3 direction{0.f, 0.f, 1.f};

    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(VecMath::Normalized(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
