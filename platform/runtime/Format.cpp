/*
 * Turns numbers and composite format strings into C#-style text. FormatArgs scans the string and
 * has each FormatArg format itself; numeric arguments go on to FormatInteger or FormatFloating,
 * which parse the format and pick a layout. Apart from D and X, the layouts work on a Number, a
 * decimal digit string with a scale: it is filled from the value, cut by Round where a precision
 * applies, then written by General, AppendFixed or Scientific. Rounding must come before writing,
 * since the fixed and exponent writers drop digits they have no room for.
 */
#include "Format.h"

#include "Utf.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace runtime {
namespace {

constexpr int kMaxPrecision = 1000;
constexpr int kDoubleRoundTripDigits = 17;
constexpr int kFloatRoundTripDigits = 9;
constexpr size_t kMaxIndex = 1000000;
constexpr size_t kMaxWidth = 1000000;

// Being noreturn lets a switch end in Bad without a return or break after it.
[[noreturn]] void Bad(const std::string& what) { throw FormatError(what); }

// A decimal number as 0.d1d2d3... x 10^scale, without trailing zeros; no digits means zero.
struct Number {
    bool negative = false;
    // Set for float and double, whose sign survives rounding to zero.
    bool floating = false;
    std::string digits;
    // Position of the decimal point relative to the first digit: 12.5 is "125" with scale 2, 0.05
    // is "5" with scale -1. Zero has scale 0.
    int scale = 0;
};

struct Spec {
    char letter = 'G';
    int precision = -1;  // -1: none given
};

// Splits a format such as "F2" into letter and precision. Empty text means G without precision;
// "F" gives -1 and "F0" gives 0, which callers treat differently.
Spec ParseSpec(std::string_view f) {
    Spec s;
    if (f.empty()) return s;
    const char c = f[0];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter || f.size() > 10) Bad("unsupported format \"" + std::string(f) + "\"");
    int p = 0;
    for (size_t i = 1; i < f.size(); ++i) {
        if (f[i] < '0' || f[i] > '9') Bad("unsupported format \"" + std::string(f) + "\"");
        p = p * 10 + (f[i] - '0');
        // Checked after each digit, so p stays far below overflow.
        if (p > kMaxPrecision) Bad("precision too large in format \"" + std::string(f) + "\"");
    }
    s.letter = c;
    s.precision = f.size() > 1 ? p : -1;
    return s;
}

void StripTrailingZeros(Number& n) {
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    if (n.digits.empty()) n.scale = 0;
}

// Keeps `pos` significant digits. The digits are exact, so looking at the next one
// alone rounds half away from zero.
void Round(Number& n, int pos) {
    // pos may be zero or negative when the value is smaller than the last kept place. For 0.5 with
    // F0 it is 0 and the first digit decides; below 0 the value becomes zero.
    size_t i = 0;
    while (static_cast<int>(i) < pos && i < n.digits.size()) ++i;
    if (static_cast<int>(i) == pos && i < n.digits.size() && n.digits[i] >= '5') {
        while (i > 0 && n.digits[i - 1] == '9') --i;
        if (i > 0) {
            ++n.digits[i - 1];
        } else {
            ++n.scale;
            n.digits[0] = '1';
            i = 1;
        }
        n.digits.resize(i);
    } else {
        n.digits.resize(i);
        StripTrailingZeros(n);
    }
    if (n.digits.empty()) {
        n.scale = 0;
        if (!n.floating) n.negative = false;
    }
}

// Parses to_chars scientific output "d.ddde+XX" into a Number.
void FromScientific(std::string_view text, Number& n) {
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') n.digits.push_back(text[i]);
    int exp = 0;
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exp);
    // The text has one digit before its point and Number has none, hence the extra 1: "1.25e+01"
    // becomes "125" with scale 2.
    n.scale = exp + 1;
    StripTrailingZeros(n);
}

Number ShortestDigits(double v, bool isFloat) {
    Number n;
    n.floating = true;
    n.negative = std::signbit(v);
    const double a = std::fabs(v);
    if (a == 0) return n;
    char buf[64];
    // Narrowing back to float makes to_chars find the shortest text for a float; 0.1f gives "1",
    // not the longer digits of its double value.
    const auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(a), std::chars_format::scientific)
                           : std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    FromScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), n);
    return n;
}

// Every digit of the binary value, so that rounding decisions see the true midpoint.
Number ExactDigits(double v) {
    Number n;
    n.floating = true;
    n.negative = std::signbit(v);
    const double a = std::fabs(v);
    if (a == 0) return n;
    // a = m * 2^e with m odd: then a has exactly -e fraction digits (for e < 0).
    int e2 = 0;
    const double f = std::frexp(a, &e2);
    // A double has 53 significant bits, so the scaled fraction is a whole number and the cast
    // loses nothing. It is not zero, so the loop below ends.
    auto m = static_cast<uint64_t>(std::ldexp(f, 53));
    int e = e2 - 53;
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    const int k = static_cast<int>(std::floor(std::log10(a)));
    // There are k - e digits after the leading one, and 3 spare ones cover an error in log10. For
    // 0.5, e and k are both -1, giving precision 3. Whole values have at most 309 digits, so 330
    // is enough for them.
    int precision = e >= 0 ? 330 : k - e + 3;
    if (precision < 1) precision = 1;
    if (precision > 800) precision = 800;
    char buf[1024];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
    FromScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)), n);
    return n;
}

Number IntegerDigits(bool negative, uint64_t magnitude) {
    Number n;
    n.negative = negative;
    if (magnitude == 0) return n;
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    n.digits.assign(buf, r.ptr);
    // The scale must be taken before the zeros are stripped: 1200 becomes "12" with scale 4.
    n.scale = static_cast<int>(n.digits.size());
    StripTrailingZeros(n);
    return n;
}

void AppendExponent(std::string& s, int value, char expChar, int minDigits) {
    s.push_back(expChar);
    if (value < 0) {
        s.push_back('-');
        value = -value;
    } else {
        s.push_back('+');
    }
    const std::string d = std::to_string(value);
    if (static_cast<int>(d.size()) < minDigits) s.append(static_cast<size_t>(minDigits) - d.size(), '0');
    s += d;
}

// Writes plain digits unless the point lies beyond maxDigits or more than three zeros would follow
// it. 0.0001 has scale -3 and stays plain; 0.00001 has scale -4 and becomes "1E-05". 1234 with G2
// arrives as "12", scale 4, and gives "1.2E+03".
std::string General(const Number& n, int maxDigits, char expChar) {
    std::string s;
    if (n.negative) s.push_back('-');
    int digPos = n.scale;
    bool scientific = false;
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    size_t di = 0;
    if (digPos > 0) {
        do {
            s.push_back(di < n.digits.size() ? n.digits[di++] : '0');
        } while (--digPos > 0);
    } else {
        s.push_back('0');
    }
    if (di < n.digits.size() || digPos < 0) {
        s.push_back('.');
        // A negative scale is the number of zeros between the point and the first digit.
        for (; digPos < 0; ++digPos) s.push_back('0');
        s.append(n.digits, di);
    }
    if (scientific) AppendExponent(s, n.digits.empty() ? 0 : n.scale - 1, expChar, 2);
    return s;
}

void AppendFixed(std::string& s, const Number& n, int precision, bool group) {
    int digPos = n.scale;
    size_t di = 0;
    if (digPos > 0) {
        std::string whole;
        for (int i = 0; i < digPos; ++i) whole.push_back(di < n.digits.size() ? n.digits[di++] : '0');
        if (group) {
            for (size_t i = 0; i < whole.size(); ++i) {
                // A comma goes where the digits still to come are a multiple of three: in 1234567
                // before the 2 and before the 5.
                if (i > 0 && (whole.size() - i) % 3 == 0) s.push_back(',');
                s.push_back(whole[i]);
            }
        } else {
            s += whole;
        }
    } else {
        s.push_back('0');
    }
    if (precision > 0) {
        s.push_back('.');
        // For 0.05 with two places, scale -1 gives one zero, which uses up one place, and then the
        // 5.
        if (digPos < 0) {
            const int zeros = std::min(-digPos, precision);
            s.append(static_cast<size_t>(zeros), '0');
            precision -= zeros;
        }
        for (; precision > 0; --precision) s.push_back(di < n.digits.size() ? n.digits[di++] : '0');
    }
}

std::string Scientific(const Number& n, int digits, char expChar) {
    std::string s;
    if (n.negative) s.push_back('-');
    size_t di = 0;
    s.push_back(di < n.digits.size() ? n.digits[di++] : '0');
    if (digits != 1) s.push_back('.');
    for (int i = 1; i < digits; ++i) s.push_back(di < n.digits.size() ? n.digits[di++] : '0');
    // The exponent has at least three digits here, against two in General: 1500 with E2 gives
    // "1.50E+003".
    AppendExponent(s, n.digits.empty() ? 0 : n.scale - 1, expChar, 3);
    return s;
}

// F, N, P and E, shared by integers and floating point.
std::string FixedFamily(Number n, const Spec& spec) {
    // Clearing this bit turns an ASCII lower-case letter into upper case.
    const char u = static_cast<char>(spec.letter & ~0x20);
    std::string s;
    switch (u) {
        case 'F':
        case 'N': {
            const int p = spec.precision < 0 ? 2 : spec.precision;
            // Converts decimal places to significant digits: 12.345 has scale 2, so two places
            // keep four digits.
            Round(n, n.scale + p);
            if (n.negative) s.push_back('-');
            AppendFixed(s, n, p, u == 'N');
            return s;
        }
        case 'P': {
            const int p = spec.precision < 0 ? 2 : spec.precision;
            // Moving the point multiplies by 100 without any binary rounding; 0.125 goes from
            // scale 0 to 2 and prints as "12.50 %".
            if (!n.digits.empty()) n.scale += 2;
            Round(n, n.scale + p);
            if (n.negative) s.push_back('-');
            AppendFixed(s, n, p, true);
            s += " %";
            return s;
        }
        case 'E': {
            // The precision counts digits after the point, so one is added for the digit before
            // it.
            const int p = (spec.precision < 0 ? 6 : spec.precision) + 1;
            Round(n, p);
            return Scientific(n, p, spec.letter == 'e' ? 'e' : 'E');
        }
        default:
            Bad(std::string("unsupported format \"") + spec.letter + "\"");
    }
}

// Takes the value as sign and magnitude for the decimal forms and as raw bits for X. Letters not
// handled here go to FixedFamily, which throws on those it does not know.
std::string FormatInteger(bool negative, uint64_t magnitude, uint64_t raw, int bits, std::string_view format) {
    const Spec spec = ParseSpec(format);
    switch (spec.letter) {
        case 'G':
        case 'g':
            // G without a precision, or with G0, prints all digits as D does.
            if (spec.precision <= 0) return FormatInteger(negative, magnitude, raw, bits, "D");
            {
                Number n = IntegerDigits(negative, magnitude);
                Round(n, spec.precision);
                return General(n, spec.precision, spec.letter == 'g' ? 'e' : 'E');
            }
        case 'D':
        case 'd': {
            std::string digits = std::to_string(magnitude);
            std::string s = negative ? "-" : "";
            // Precision counts digits without the sign, so -42 with D5 gives "-00042".
            if (static_cast<int>(digits.size()) < spec.precision)
                s.append(static_cast<size_t>(spec.precision) - digits.size(), '0');
            return s + digits;
        }
        case 'X':
        case 'x': {
            // The mask removes the sign extension above the original width, so -1 from an 8-bit
            // type gives FF. 64 bits are handled apart because shifting by the full width is
            // undefined.
            const uint64_t v = bits >= 64 ? raw : raw & ((uint64_t{1} << bits) - 1);
            char buf[20];
            const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
            std::string digits(buf, r.ptr);
            if (spec.letter == 'X')
                for (char& c : digits)
                    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
            std::string s;
            if (static_cast<int>(digits.size()) < spec.precision)
                s.append(static_cast<size_t>(spec.precision) - digits.size(), '0');
            return s + digits;
        }
        default:
            return FixedFamily(IntegerDigits(negative, magnitude), spec);
    }
}

std::string FormatFloating(double v, bool isFloat, std::string_view format) {
    // NaN and infinities return before the format is parsed, so even a malformed format does not
    // throw for them.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    const Spec spec = ParseSpec(format);
    switch (spec.letter) {
        case 'R':
        case 'r':
        case 'G':
        case 'g': {
            const char expChar = (spec.letter == 'g' || spec.letter == 'r') ? 'e' : 'E';
            const bool shortest = spec.letter == 'R' || spec.letter == 'r' || spec.precision <= 0;
            if (shortest) {
                const Number n = ShortestDigits(v, isFloat);
                const int floor = isFloat ? kFloatRoundTripDigits : kDoubleRoundTripDigits;
                // The floor keeps values with few digits plain: 1e15 has one digit and scale 16,
                // within 17, while 1e17 has scale 18 and turns scientific.
                return General(n, std::max(static_cast<int>(n.digits.size()), floor), expChar);
            }
            // Starts from the exact digits so that the value is rounded only once.
            Number n = ExactDigits(v);
            Round(n, spec.precision);
            return General(n, spec.precision, expChar);
        }
        case 'D':
        case 'd':
        case 'X':
        case 'x':
            Bad(std::string("format \"") + spec.letter + "\" is for integers only");
        default:
            return FixedFamily(ExactDigits(v), spec);
    }
}

// Reads digits at i and leaves i on the first character after them. At least one digit is
// required, and limit itself is already too large; testing it inside the loop prevents overflow.
size_t ParseNumber(std::string_view f, size_t& i, size_t limit, const char* what) {
    if (i >= f.size() || f[i] < '0' || f[i] > '9') Bad(std::string("expected ") + what + " in format item");
    size_t v = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        v = v * 10 + static_cast<size_t>(f[i] - '0');
        if (v >= limit) Bad(std::string(what) + " too large in format item");
        ++i;
    }
    return v;
}

void SkipSpaces(std::string_view f, size_t& i) {
    while (i < f.size() && f[i] == ' ') ++i;
}

}  // namespace

std::string FormatSigned(int64_t value, int bits, std::string_view format) {
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude of 2^63
    // does not fit the signed type.
    const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return FormatInteger(value < 0, magnitude, static_cast<uint64_t>(value), bits, format);
}

std::string FormatUnsigned(uint64_t value, int bits, std::string_view format) {
    return FormatInteger(false, value, value, bits, format);
}

std::string ToString(double value, std::string_view format) { return FormatFloating(value, false, format); }
// Widening to double is exact; the flag keeps the shortest form at float precision.
std::string ToString(float value, std::string_view format) { return FormatFloating(value, true, format); }

std::string FormatArg::Format(std::string_view format) const {
    switch (kind_) {
        case Kind::Signed:
            return FormatSigned(i_, bits_, format);
        case Kind::Unsigned:
            return FormatUnsigned(u_, bits_, format);
        case Kind::Double:
            return FormatFloating(d_, false, format);
        case Kind::Float:
            return FormatFloating(f_, true, format);
        case Kind::Bool:
            return b_ ? "True" : "False";
        case Kind::Char: {
            std::string s;
            AppendUtf8(s, c_);
            return s;
        }
        case Kind::Text:
            return std::string(text_);
        case Kind::Owned:
            return owned_;
    }
    return {};
}

std::string FormatArgs(std::string_view f, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(f.size() + 16 * args.size());
    size_t i = 0;
    while (i < f.size()) {
        const size_t brace = f.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(f.substr(i));
            break;
        }
        out.append(f.substr(i, brace - i));
        i = brace;
        if (f[i] == '}') {
            if (i + 1 < f.size() && f[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            Bad("unmatched '}' in format \"" + std::string(f) + "\"");
        }
        // Doubled braces are tested before an item is parsed, so "{{0}}" prints "{0}" and uses no
        // argument.
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        ++i;
        const size_t index = ParseNumber(f, i, kMaxIndex, "index");
        SkipSpaces(f, i);
        size_t width = 0;
        bool left = false;
        if (i < f.size() && f[i] == ',') {
            ++i;
            SkipSpaces(f, i);
            if (i < f.size() && f[i] == '-') {
                left = true;
                ++i;
            }
            width = ParseNumber(f, i, kMaxWidth, "alignment");
            SkipSpaces(f, i);
        }
        std::string_view itemFormat;
        if (i < f.size() && f[i] == ':') {
            const size_t start = ++i;
            // The format runs to the first '}', spaces included, so a closing brace cannot be part
            // of it.
            while (i < f.size() && f[i] != '}') {
                if (f[i] == '{') Bad("'{' inside a format item in \"" + std::string(f) + "\"");
                ++i;
            }
            itemFormat = f.substr(start, i - start);
        }
        if (i >= f.size() || f[i] != '}') Bad("unterminated format item in \"" + std::string(f) + "\"");
        ++i;
        // The index is checked after the closing brace, so a malformed item is reported before a
        // missing argument.
        if (index >= args.size())
            Bad("index " + std::to_string(index) + " has no argument (" + std::to_string(args.size()) + " given)");
        std::string text = args[index].Format(itemFormat);
        // Width is a minimum: "ab" with {0,5} gets three spaces in front, and longer text is not
        // cut. Without a width the count is skipped.
        const size_t len = width > 0 ? Utf16Length(text) : 0;
        if (len < width && !left) out.append(width - len, ' ');
        out += text;
        if (len < width && left) out.append(width - len, ' ');
    }
    return out;
}

}  // namespace runtime
