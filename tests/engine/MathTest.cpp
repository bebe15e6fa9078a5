#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Color.h"
#include "Color32.h"
#include "Mathf.h"
#include "Quaternion.h"
#include "Rect.h"
#include "Vector3.h"

using namespace engine;

TEST(MathfTest, IntegerConversionsRoundHalfToEvenAndNeverOverflow) {
    struct Case {
        float v;
        int round, floor, ceil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.5f, 0, 0, 1},
        {1.5f, 2, 1, 2},
        {2.5f, 2, 2, 3},
        {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1},
        {2.4f, 2, 2, 3},
        {-2.6f, -3, -3, -2},
        {3e9f, INT_MIN, INT_MIN, INT_MIN},
        {nan, INT_MIN, INT_MIN, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
    }
    EXPECT_EQ(Mathf::TruncToInt(1920.9), 1920);
}

TEST(MathfTest, InterpolationAndComparison) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-2), 0);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(QuaternionTest, EulerRotatesZThenXThenYAndRoundTrips) {
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3(1, 0, 0), Vector3(0, 0, -1));
    EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3(0, 1, 0), Vector3(0, 0, 1));
    // z first: (1,0,0) -> (0,1,0) by z=90, then x=90 takes it to (0,0,1).
    EXPECT_EQ(Quaternion::Euler(90, 0, 90) * Vector3(1, 0, 0), Vector3(0, 0, 1));
    const Vector3 angles[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 180, 5}};
    for (const auto& a : angles) {
        Vector3 back = Quaternion::Euler(a).eulerAngles();
        EXPECT_EQ(Quaternion::Euler(back), Quaternion::Euler(a)) << a << " -> " << back;
        EXPECT_NEAR(back.x, a.x, 1e-3) << a;
    }
    Quaternion q = Quaternion::Euler(30, 60, 90);
    EXPECT_EQ(Quaternion::Inverse(q) * q, Quaternion::identity());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3);
}

TEST(ColorTest, ByteConversionClampsAndRounds) {
    Color32 c = Color(1.0f, 0.5f, -1.0f, 0.25f);
    EXPECT_EQ(c, Color32(255, 128, 0, 64));
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(RectTest, ContainsIncludesMinEdgesOnly) {
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
}
