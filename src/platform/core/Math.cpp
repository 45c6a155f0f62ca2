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

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.f) return to;
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

}  // namespace QuatMath
