// Seedable random numbers with Unity's ranges: an integer maximum is exclusive,
// a float maximum inclusive.
#pragma once

#include <cstdint>
#include <random>

#include "platform/core/Math.h"

class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    // In [0, 1], both ends included.
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static std::mt19937& engine();
};
