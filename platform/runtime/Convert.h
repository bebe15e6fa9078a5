#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Checked numeric conversions and locale-independent parsing (C# invariant culture).
// All functions are thread-safe and never throw.
namespace runtime {

// Truncate toward zero; NaN, infinities and values outside the type give nullopt.
std::optional<int32_t> TryToInt32(double value);
std::optional<int64_t> TryToInt64(double value);
int32_t ToInt32Or(double value, int32_t fallback);
int64_t ToInt64Or(double value, int64_t fallback);

// A C# (int)/(long) cast as current .NET defines it: truncate, NaN -> 0, saturate at the limits.
int32_t SaturatingToInt32(double value);
int64_t SaturatingToInt64(double value);

// Math.Round(x): midpoints go to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfToEven(double value);
// Math.Round(x, MidpointRounding.AwayFromZero): 2.5 -> 3, -2.5 -> -3.
double RoundHalfAwayFromZero(double value);
// Mathf.RoundToInt / (int)Math.Round(x): half to even, then saturating (NaN -> 0).
int32_t RoundToInt32(double value);
// Mathf.FloorToInt / CeilToInt, saturating (NaN -> 0).
int32_t FloorToInt32(double value);
int32_t CeilToInt32(double value);

// int.Parse / long.Parse with NumberStyles.Integer: optional white space (tab..CR, space)
// around, one optional '+' or '-', ASCII digits. nullopt on anything else or overflow.
std::optional<int32_t> TryParseInt32(std::string_view text);
std::optional<int64_t> TryParseInt64(std::string_view text);
std::optional<uint32_t> TryParseUInt32(std::string_view text);
std::optional<uint64_t> TryParseUInt64(std::string_view text);

// double.Parse with NumberStyles.Float | AllowThousands: white space around, sign, digits
// with ',' group separators in the integer part, '.' fraction, exponent; "NaN", "Infinity",
// "∞" (any case, signed). Too large a value gives ±Infinity as current .NET does.
std::optional<double> TryParseDouble(std::string_view text);
std::optional<float> TryParseFloat(std::string_view text);

// bool.Parse: "True" / "False" in any case, white space around allowed.
std::optional<bool> TryParseBool(std::string_view text);

}  // namespace runtime
