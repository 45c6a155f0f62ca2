// The box tests and growth of Bounds; edges count as inside.
#include "platform/core/Bounds.h"

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    // Per axis, centers 3 apart with extents 1 and 2 still meet, since 3 <= 3.
    Vector3 d = glm::abs(center - o.center);
    Vector3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

void Bounds::Encapsulate(const Vector3& p) {
    // Both corners are taken before center and extents change; a default box is a point at the
    // origin, so growing one keeps the origin inside.
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Bounds::Encapsulate(const Bounds& o) {
    Encapsulate(o.min());
    Encapsulate(o.max());
}
