#include "Mathf.h"

#include <cmath>
#include <limits>

namespace engine {

float Mathf::InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

bool Mathf::Approximately(float a, float b) { return Abs(b - a) < Max(1e-06f * Max(Abs(a), Abs(b)), Epsilon * 8.0f); }

float Mathf::Sqrt(float v) { return std::sqrt(v); }
float Mathf::Pow(float v, float p) { return std::pow(v, p); }
float Mathf::Floor(float v) { return std::floor(v); }
float Mathf::Ceil(float v) { return std::ceil(v); }

float Mathf::Round(float v) {
    if (!std::isfinite(v)) return v;
    float r = std::round(v);  // half away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5f && std::fmod(r, 2.0f) != 0.0f) r -= Sign(v);
    return r;
}

int Mathf::TruncToInt(double v) {
    if (!(v > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
          v < static_cast<double>(std::numeric_limits<int>::max()) + 1.0)) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(v);
}

int Mathf::RoundToInt(float v) { return TruncToInt(Round(v)); }
int Mathf::FloorToInt(float v) { return TruncToInt(std::floor(v)); }
int Mathf::CeilToInt(float v) { return TruncToInt(std::ceil(v)); }

}  // namespace engine
