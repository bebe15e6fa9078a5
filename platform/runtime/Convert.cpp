#include "Convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace runtime {
namespace {

constexpr double kTwo63 = 9223372036854775808.0;

bool IsNumberWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimNumberWhite(std::string_view s) {
    while (!s.empty() && IsNumberWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsNumberWhite(s.back())) s.remove_suffix(1);
    return s;
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    std::string_view s = TrimNumberWhite(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (!AllDigits(s)) return std::nullopt;
    // Accumulate the magnitude in 64 unsigned bits, then check the range of T.
    uint64_t m = 0;
    for (char c : s) {
        const auto d = static_cast<uint64_t>(c - '0');
        if (m > (UINT64_MAX - d) / 10) return std::nullopt;
        m = m * 10 + d;
    }
    if constexpr (std::is_signed_v<T>) {
        const auto max = static_cast<uint64_t>(std::numeric_limits<T>::max());
        if (negative) {
            if (m > max + 1) return std::nullopt;
            return static_cast<T>(m == max + 1 ? std::numeric_limits<T>::min() : -static_cast<T>(m));
        }
        if (m > max) return std::nullopt;
        return static_cast<T>(m);
    } else {
        if (negative && m != 0) return std::nullopt;  // "-0" is zero, as in C#
        if (m > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(m);
    }
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<int32_t> TryToInt32(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double t = std::trunc(v);
    if (t < -2147483648.0 || t > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(t);
}

std::optional<int64_t> TryToInt64(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double t = std::trunc(v);
    if (t < -kTwo63 || t >= kTwo63) return std::nullopt;
    return static_cast<int64_t>(t);
}

int32_t ToInt32Or(double v, int32_t fallback) { return TryToInt32(v).value_or(fallback); }
int64_t ToInt64Or(double v, int64_t fallback) { return TryToInt64(v).value_or(fallback); }

int32_t SaturatingToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

int64_t SaturatingToInt64(double v) {
    if (std::isnan(v)) return 0;
    if (v <= -kTwo63) return INT64_MIN;
    if (v >= kTwo63) return INT64_MAX;
    return static_cast<int64_t>(v);
}

double RoundHalfToEven(double v) {
    const double r = std::round(v);
    // Not affected by the floating-point rounding mode, unlike nearbyint.
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
    return r;
}

double RoundHalfAwayFromZero(double v) { return std::round(v); }
int32_t RoundToInt32(double v) { return SaturatingToInt32(RoundHalfToEven(v)); }
int32_t FloorToInt32(double v) { return SaturatingToInt32(std::floor(v)); }
int32_t CeilToInt32(double v) { return SaturatingToInt32(std::ceil(v)); }

std::optional<int32_t> TryParseInt32(std::string_view t) { return ParseInteger<int32_t>(t); }
std::optional<int64_t> TryParseInt64(std::string_view t) { return ParseInteger<int64_t>(t); }
std::optional<uint32_t> TryParseUInt32(std::string_view t) { return ParseInteger<uint32_t>(t); }
std::optional<uint64_t> TryParseUInt64(std::string_view t) { return ParseInteger<uint64_t>(t); }

std::optional<double> TryParseDouble(std::string_view text) {
    std::string_view s = TrimNumberWhite(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const double sign = negative ? -1.0 : 1.0;
    if (StartsWithIgnoreCase(s, "infinity") || s == "\xE2\x88\x9E")
        return sign * std::numeric_limits<double>::infinity();
    if (StartsWithIgnoreCase(s, "nan")) return std::numeric_limits<double>::quiet_NaN();

    // Rebuild a plain "digits.digitsEexp" text for from_chars, dropping group separators.
    std::string clean;
    size_t i = 0;
    int mantissaDigits = 0;
    int firstNonZero = INT32_MIN;  // decimal position of the leading non-zero digit
    int intDigits = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            if (c != '0' && firstNonZero == INT32_MIN) firstNonZero = intDigits;
            clean.push_back(c);
            ++intDigits;
            ++mantissaDigits;
        } else if (c == ',' && mantissaDigits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        clean.push_back('.');
        int frac = 0;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            if (s[i] != '0' && firstNonZero == INT32_MIN) firstNonZero = -frac - 1 + intDigits;
            clean.push_back(s[i]);
            ++frac;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return std::nullopt;
    long long exp = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        const size_t start = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            if (exp < 100000000) exp = exp * 10 + (s[j] - '0');
            ++j;
        }
        if (j == start) return std::nullopt;
        if (expNegative) exp = -exp;
        clean += 'e';
        clean += std::to_string(exp);
        i = j;
    }
    if (i != s.size()) return std::nullopt;
    if (firstNonZero == INT32_MIN) return sign * 0.0;

    double value = 0;
    const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // The leading digit's power of ten tells overflow from underflow.
        const long long magnitude = static_cast<long long>(firstNonZero) + exp;
        return magnitude > 0 ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
    }
    if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) return std::nullopt;
    return sign * value;
}

std::optional<float> TryParseFloat(std::string_view text) {
    // Parsed straight to float to avoid double rounding through double.
    const auto d = TryParseDouble(text);
    if (!d) return std::nullopt;
    if (!std::isfinite(*d)) return static_cast<float>(*d);
    std::string_view s = TrimNumberWhite(text);
    std::string clean;
    for (char c : s)
        if (c != ',' && c != '+') clean.push_back(c);
    float f = 0;
    const char* b = clean.data();
    const char* e = clean.data() + clean.size();
    const bool negative = !clean.empty() && clean.front() == '-';
    if (negative) ++b;
    const auto r = std::from_chars(b, e, f);
    if (r.ec == std::errc::result_out_of_range) {
        const float big = std::fabs(*d) > 1.0 ? std::numeric_limits<float>::infinity() : 0.0f;
        return negative ? -big : big;
    }
    if (r.ec != std::errc() || r.ptr != e) return static_cast<float>(*d);
    return negative ? -f : f;
}

std::optional<bool> TryParseBool(std::string_view text) {
    const std::string_view s = TrimNumberWhite(text);
    if (StartsWithIgnoreCase(s, "true")) return true;
    if (StartsWithIgnoreCase(s, "false")) return false;
    return std::nullopt;
}

}  // namespace runtime
