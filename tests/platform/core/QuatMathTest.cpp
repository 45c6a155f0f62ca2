// Turning a rotation toward another by at most a given angle, as agents turn every frame.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

namespace {

// The same rotation whatever the sign of the quaternion.
void ExpectSameTurn(const Quaternion& got, const Quaternion& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(std::fabs(glm::dot(got, want)), 1.f, tolerance)
        << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z << ")";
    EXPECT_NEAR(glm::length(got), 1.f, 1e-4f);
}

TEST(QuatMathTest, RotateTowardsTurnsByTheLimitAndStopsOnTheTarget) {
    struct Case {
        const char* what;
        Quaternion from, to;
        float maxDegrees;
        Quaternion want;
    };
    const Quaternion yaw0 = QuatMath::Euler(0.f, 0.f, 0.f);
    const Quaternion yaw90 = QuatMath::Euler(0.f, 90.f, 0.f);
    const Case cases[] = {
        {"a quarter turn by ten degrees", yaw0, yaw90, 10.f, QuatMath::Euler(0.f, 10.f, 0.f)},
        {"a limit past the target stops on it", yaw0, yaw90, 120.f, yaw90},
        {"a limit exactly the angle lands on it", yaw0, yaw90, 90.f, yaw90},
        {"already there", yaw90, yaw90, 5.f, yaw90},
        // The same target written with the other sign: still the short way round.
        {"the target's other sign", yaw0, -yaw90, 30.f, QuatMath::Euler(0.f, 30.f, 0.f)},
        {"the short way across the back", QuatMath::Euler(0.f, 170.f, 0.f), QuatMath::Euler(0.f, -170.f, 0.f),
         5.f, QuatMath::Euler(0.f, 175.f, 0.f)},
        {"a turn about another axis", yaw0, QuatMath::Euler(60.f, 0.f, 0.f), 15.f,
         QuatMath::Euler(15.f, 0.f, 0.f)},
        {"no limit stays put", yaw0, yaw90, 0.f, yaw0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quaternion got = QuatMath::RotateTowards(c.from, c.to, c.maxDegrees);
        ExpectSameTurn(got, c.want);
        // It never turns by more than the limit.
        EXPECT_LE(QuatMath::Angle(c.from, got), c.maxDegrees + 1e-2f);
    }
}

}  // namespace
