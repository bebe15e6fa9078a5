#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace runtime {

// One argument of a composite format (see Format.h). Holds a view of text
// arguments, so it lives only as long as the call that formats it.
class FormatArg {
public:
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
             !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
             !std::is_same_v<T, wchar_t>) FormatArg(T v)
        : bits_(static_cast<uint8_t>(sizeof(T) * 8)) {  // NOLINT(implicit)
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            i_ = v;
        } else {
            kind_ = Kind::Unsigned;
            u_ = v;
        }
    }
    FormatArg(bool v) : kind_(Kind::Bool) { b_ = v; }
    // A char is one character of text (C# char); non-ASCII bytes are better passed as text.
    FormatArg(char v) : kind_(Kind::Char) { c_ = static_cast<unsigned char>(v); }
    FormatArg(char16_t v) : kind_(Kind::Char) { c_ = v; }
    FormatArg(char32_t v) : kind_(Kind::Char) { c_ = v; }
    FormatArg(double v) : kind_(Kind::Double) { d_ = v; }
    FormatArg(float v) : kind_(Kind::Float) { f_ = v; }
    FormatArg(std::string_view v) : kind_(Kind::Text), text_(v) {}
    FormatArg(const std::string& v) : kind_(Kind::Text), text_(v) {}
    // A null pointer prints as empty text, as a null string does in C#.
    FormatArg(const char* v) : kind_(Kind::Text), text_(v ? std::string_view(v) : std::string_view()) {}
    // Anything with a to_string found by argument-dependent lookup (enums, ids).
    template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string_view> &&
             requires(const T& t) {
                 { to_string(t) } -> std::convertible_to<std::string>;
             }) FormatArg(const T& v)
        : kind_(Kind::Owned), owned_(to_string(v)) {}

    // The argument's text for one item; `format` is the text after ':' (may be empty).
    // Text, bool and char arguments ignore it. Throws FormatError on a bad numeric format.
    std::string Format(std::string_view format) const;

private:
    enum class Kind : uint8_t { Signed, Unsigned, Double, Float, Bool, Char, Text, Owned };
    Kind kind_;
    uint8_t bits_ = 0;
    union {
        int64_t i_;
        uint64_t u_;
        double d_;
        float f_;
        bool b_;
        char32_t c_ = 0;
    };
    std::string_view text_;
    std::string owned_;
};

}  // namespace runtime
