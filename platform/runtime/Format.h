#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "FormatArg.h"
#include "FormatError.h"

// C# composite and numeric formatting, invariant culture.
//
// Composite: Format("{0} of {1:F2}", a, b). Items are {index[,alignment][:format]};
// "{{" and "}}" are literal braces; a positive alignment pads on the left, a negative one on
// the right, counting UTF-16 units. Malformed items, a lone brace or an index without an
// argument throw FormatError (C# FormatException).
//
// Numeric formats (letter + optional precision 0..1000):
//   integers: G D X x F N P E e; doubles/floats: G R F N P E e (D and X throw, as in C#).
//   F/N/P/E/G with a precision round the exact decimal value of the double half away from
//   zero (2.5 F0 -> "3", 1.005 F2 -> "1.00" since 1.005 is stored below the midpoint).
//   N groups thousands with ','; P multiplies by 100 and writes "12.50 %" / "-12.50 %".
//   Default/G/R of a double: the shortest text that reads back the same value, plain digits
//   up to 17 integer digits (9 for float), otherwise "1E+20"; small values below 1e-4 as "1E-05".
//   NaN -> "NaN", infinities -> "Infinity" / "-Infinity" (invariant culture, not "∞").
//   A negative value that rounds to zero keeps its sign ("-0.00"), as modern C# prints it.
//   Custom patterns ("0.00", "#,##0") and 'C' are not supported and throw FormatError.
// Everything here is thread-safe and independent of the C locale.
namespace runtime {

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(format, list);
}

// One integer as C# Int64/UInt64 ToString(format); `bits` is the width of the original type,
// which X uses for negative values (-1 as 32-bit X gives "FFFFFFFF").
std::string FormatSigned(int64_t value, int bits, std::string_view format);
std::string FormatUnsigned(uint64_t value, int bits, std::string_view format);

std::string ToString(double value, std::string_view format = {});
std::string ToString(float value, std::string_view format = {});
inline std::string ToString(bool value) { return value ? "True" : "False"; }

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, char8_t> &&
         !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t>) std::string
    ToString(T value, std::string_view format = {}) {
    if constexpr (std::is_signed_v<T>)
        return FormatSigned(value, static_cast<int>(sizeof(T) * 8), format);
    else
        return FormatUnsigned(value, static_cast<int>(sizeof(T) * 8), format);
}

}  // namespace runtime
