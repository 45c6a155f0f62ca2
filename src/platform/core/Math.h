// Vectors, quaternions and the small maths helpers the game is written with.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include <algorithm>
#include <cmath>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Vec3 {
inline constexpr Vector3 zero{0.f, 0.f, 0.f};
inline constexpr Vector3 one{1.f, 1.f, 1.f};
// Y is up and Z is forward; LookRotation relies on these axes.
inline constexpr Vector3 up{0.f, 1.f, 0.f};
inline constexpr Vector3 down{0.f, -1.f, 0.f};
inline constexpr Vector3 forward{0.f, 0.f, 1.f};
inline constexpr Vector3 back{0.f, 0.f, -1.f};
inline constexpr Vector3 right{1.f, 0.f, 0.f};
inline constexpr Vector3 left{-1.f, 0.f, 0.f};
}  // namespace Vec3

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1e-6f;

// The upper bound is applied last, so it wins if the bounds are ever swapped: Clamp(5, 8, 3) gives
// 3.
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}
// Stops at the ends: Lerp(10, 20, 1.5) gives 20, where LerpUnclamped gives 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    // Equal ends return 0 instead of dividing by zero. A falling range works too: from 10 to 0,
    // the value 2.5 gives -7.5 / -10 = 0.75.
    return a == b ? 0.f : Clamp01((v - a) / (b - a));
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and lands exactly: from 0 to 10 by 3 goes 3,
    // 6, 9, 10.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000, and never drops below
    // 8e-6, which keeps comparisons near zero usable.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.f);
}
inline int RoundToInt(float v) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(v));
}
inline int FloorToInt(float v) {
    // The floor comes before the cast because a cast alone truncates towards zero: -1.5 must give
    // -2, not -1.
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
}  // namespace Mathf

namespace VecMath {
inline float Distance(const Vector3& a, const Vector3& b) {
    return glm::length(a - b);
}
inline float Distance(const Vector2& a, const Vector2& b) {
    return glm::length(a - b);
}
inline float Magnitude(const Vector2& v) {
    return glm::length(v);
}
inline float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
// Unit length; a zero vector stays zero.
inline Vector2 Normalized(const Vector2& v) {
    // Compares the squared length, so 1e-10 is the same 1e-5 length cutoff the Vector3 version
    // uses.
    return glm::dot(v, v) > 1e-10f ? glm::normalize(v) : Vector2(0.f);
}
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
inline float SqrMagnitude(const Vector3& v) {
    return glm::length2(v);
}
inline Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    // Vectors of length 1e-5 or less become zero, so callers such as LookRotation can test for a
    // missing direction.
    return len > 1e-5f ? v / len : Vector3(0.f);
}
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Mathf::Clamp01(t);
}
inline Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
    Vector3 d = target - cur;
    float len = glm::length(d);
    // The second test keeps the division below away from a zero length even when maxDelta is
    // negative.
    if (len <= maxDelta || len < 1e-9f) return target;
    return cur + d / len * maxDelta;
}
inline Vector3 ClampMagnitude(const Vector3& v, float maxLen) {
    float len = glm::length(v);
    // Shorter vectors come back untouched; longer ones keep their direction.
    return len > maxLen ? v / len * maxLen : v;
}
inline Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    // Dividing by the normal's squared length means it need not be unit length: (1, 2, 0) against
    // (0, 2, 0) has dot 4, over 4, leaving (1, 0, 0). The floor on the divisor makes a zero normal
    // return v unchanged.
    return v - normal * glm::dot(v, normal) / std::max(glm::dot(normal, normal), 1e-12f);
}
// Unity's Vector3.Angle: the unsigned angle in degrees between two directions.
inline float Angle(const Vector3& a, const Vector3& b) {
    float denom = std::sqrt(glm::length2(a) * glm::length2(b));
    // With a zero-length input there is no angle to measure, so 0 is returned before the division.
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN;
    // hence the clamp.
    return std::acos(Mathf::Clamp(glm::dot(a, b) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}
}  // namespace VecMath

namespace QuatMath {
// The constructor takes w first, then x, y, z.
inline const Quaternion identity{1.f, 0.f, 0.f, 0.f};
// Euler angles in degrees, applied Z, then X, then Y, as Unity composes them.
inline Quaternion Euler(const Vector3& deg) {
    Vector3 r = deg * Mathf::Deg2Rad;
    Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    // The rightmost factor acts first. ToEuler reads its angles from a matrix composed in this
    // order, so the two must change together.
    return qy * qx * qz;
}
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3(x, y, z));
}
// The inverse of Euler(): angles in degrees in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// A near-zero forward gives identity. An up nearly parallel to forward is replaced by another
// axis, since their cross product would have no usable direction.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
inline Quaternion AngleAxis(float deg, const Vector3& axis) {
    return glm::angleAxis(deg * Mathf::Deg2Rad, VecMath::Normalized(axis));
}
// A turn about z given the cosine and sine of half its angle.
inline Quaternion AboutZ(float halfCos, float halfSin) {
    // For a 90 degree turn both arguments are about 0.7071, the cosine and sine of 45. Their
    // squares must sum to 1 for the result to be a unit quaternion.
    return Quaternion(halfCos, 0.f, 0.f, halfSin);
}
inline Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}
inline Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Mathf::Clamp01(t));
}
// Takes the absolute dot product, because q and -q are the same rotation, so the result lies in 0
// to 180 degrees. Turns below roughly 0.16 degrees read as 0.
float Angle(const Quaternion& a, const Quaternion& b);
// Returns the target itself once it is within maxDegrees. Otherwise it covers that share of the
// arc: 30 degrees of a 90 degree turn is t = 1/3.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
}  // namespace QuatMath

// Channels are floats with 1 as full intensity, and nothing clamps them. The default is opaque
// black, unlike Clear, whose alpha is 0.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static Color Lerp(const Color& a, const Color& b, float t) {
        // Clamped once for all four channels; alpha is blended like the colours.
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // From 0xRRGGBB.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.f) {
        // Each byte is shifted down, masked and scaled to 0..1: 0xFF8000 gives 1, about 0.502 and
        // 0. Bits above the low 24 are ignored, so alpha comes only from its own argument.
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
    // Compares channels exactly, with no tolerance, so computed colours may differ by rounding.
    bool operator==(const Color&) const = default;
};
