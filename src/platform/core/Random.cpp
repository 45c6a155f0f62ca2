/*
 * All draws come from one shared generator, so the same seed and order of calls repeat the same
 * numbers; without InitState the seed is 12345.
 */
#include "platform/core/Random.h"

namespace {
std::mt19937& Gen() {
    static std::mt19937 gen(12345u);
    return gen;
}
}  // namespace

std::mt19937& Random::engine() {
    return Gen();
}

void Random::InitState(uint32_t seed) {
    Gen().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
    // 24 bits over [0, 2^24] so both 0 and 1 can come up.
    std::uniform_int_distribution<uint32_t> d(0u, 1u << 24);
    return static_cast<float>(d(Gen())) / static_cast<float>(1u << 24);
}

// Redraws points of the enclosing cube until one lies in the sphere, which keeps the spread even.
Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::length2(v) <= 1.f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        float l = glm::length(v);
        // A vector too short to divide by its length is drawn again.
        if (l > 1e-3f) return v / l;
    }
}
