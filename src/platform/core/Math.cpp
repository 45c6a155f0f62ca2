#include "platform/core/Math.h"

namespace QuatMath {

Vector3 ToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Rotation matrix of Ry * Rx * Rz; read X from m[2][1] term.
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    sinX = Mathf::Clamp(sinX, -1.f, 1.f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold everything into Y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float deg) {
        float d = std::fmod(deg, 360.f);
        if (d < 0.f) d += 360.f;
        if (d >= 359.9995f) d = 0.f;
        return d;
    };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = VecMath::Normalized(forwardIn);
    if (glm::length2(f) < 1e-12f) return identity;
    Vector3 up = upIn;
    if (std::fabs(glm::dot(f, VecMath::Normalized(up))) > 0.9999f) {
        up = std::fabs(f.y) < 0.9f ? Vec3::up : Vec3::forward;
    }
    Vector3 r = glm::normalize(glm::cross(up, f));
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
}

// The turn between the two and the slerp along it share one arc cosine: agents turn every
// frame. The slerp goes the short way round, as glm's does.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float raw = glm::dot(glm::normalize(from), glm::normalize(to));
    const float d = std::min(std::fabs(raw), 1.f);
    if (d > 1.f - 1e-6f) return to;
    const float half = std::acos(d);  // half the angle between them
    const float angle = 2.f * half * Mathf::Rad2Deg;
    if (!(maxDegrees < angle)) return to;
    const float t = maxDegrees / angle;
    const Quaternion end = raw < 0.f ? -to : to;
    const float s = std::sqrt(1.f - d * d);  // sin(half)
    return (from * std::sin((1.f - t) * half) + end * std::sin(t * half)) / s;
}

}  // namespace QuatMath
