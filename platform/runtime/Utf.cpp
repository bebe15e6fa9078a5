#include "Utf.h"

namespace runtime {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

size_t UnitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

// Byte ranges per Unicode table 3-7 (well-formed UTF-8 byte sequences).
bool InRange(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

}  // namespace

char32_t DecodeUtf8(std::string_view s, size_t pos, size_t* consumed, bool* valid) {
    auto fail = [&](size_t n) {
        *consumed = n;
        if (valid) *valid = false;
        return kReplacement;
    };
    if (pos >= s.size()) {
        *consumed = 0;
        if (valid) *valid = false;
        return kReplacement;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(s.data()) + pos;
    const size_t avail = s.size() - pos;
    const uint8_t b0 = p[0];
    if (b0 < 0x80) {
        *consumed = 1;
        if (valid) *valid = true;
        return b0;
    }
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (InRange(b0, 0xC2, 0xDF)) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (InRange(b0, 0xE0, 0xEF)) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (InRange(b0, 0xF0, 0xF4)) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return fail(1);
    }
    for (size_t i = 1; i <= need; ++i) {
        if (i >= avail) return fail(i);
        const uint8_t b = p[i];
        if (i == 1 ? !InRange(b, lo, hi) : !InRange(b, 0x80, 0xBF)) return fail(i);
        cp = (cp << 6) | (b & 0x3F);
    }
    *consumed = need + 1;
    if (valid) *valid = true;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

size_t Utf16Length(std::string_view s) {
    size_t units = 0;
    for (size_t pos = 0, n = 0; pos < s.size(); pos += n) units += UnitsOf(DecodeUtf8(s, pos, &n));
    return units;
}

size_t CodePointCount(std::string_view s) {
    size_t count = 0;
    for (size_t pos = 0, n = 0; pos < s.size(); pos += n) {
        DecodeUtf8(s, pos, &n);
        ++count;
    }
    return count;
}

std::string Utf16Substring(std::string_view s, size_t start, size_t length) {
    const size_t end = length > SIZE_MAX - start ? SIZE_MAX : start + length;
    std::string out;
    size_t unit = 0;
    for (size_t pos = 0, n = 0; pos < s.size() && unit < end; pos += n) {
        const char32_t cp = DecodeUtf8(s, pos, &n);
        const size_t u = UnitsOf(cp);
        if (unit >= start && unit + u <= end) {
            // Copy valid input as is; replace what was invalid.
            if (cp == kReplacement)
                AppendUtf8(out, cp);
            else
                out.append(s.substr(pos, n));
        }
        unit += u;
    }
    return out;
}

ptrdiff_t Utf16IndexOf(std::string_view haystack, std::string_view needle, size_t startIndex) {
    size_t unit = 0;
    size_t pos = 0;
    while (unit < startIndex && pos < haystack.size()) {
        size_t n = 0;
        unit += UnitsOf(DecodeUtf8(haystack, pos, &n));
        pos += n;
    }
    if (unit < startIndex) return -1;  // start beyond the end
    // Matches must begin on a code point boundary, so step by code point.
    while (true) {
        if (haystack.substr(pos).starts_with(needle)) return static_cast<ptrdiff_t>(unit);
        if (pos >= haystack.size()) return -1;
        size_t n = 0;
        unit += UnitsOf(DecodeUtf8(haystack, pos, &n));
        pos += n;
    }
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t pos = 0, n = 0; pos < s.size(); pos += n) {
        const char32_t cp = DecodeUtf8(s, pos, &n);
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, c);  // a lone surrogate turns into U+FFFD there
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view s) {
    for (size_t pos = 0, n = 0; pos < s.size(); pos += n) {
        bool ok = false;
        DecodeUtf8(s, pos, &n, &ok);
        if (!ok) return false;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0, n = 0; pos < s.size(); pos += n) {
        bool ok = false;
        const char32_t cp = DecodeUtf8(s, pos, &n, &ok);
        if (ok)
            out.append(s.substr(pos, n));
        else
            AppendUtf8(out, cp);
    }
    return out;
}

bool IsWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

namespace {

size_t LeadingWhiteEnd(std::string_view s) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t n = 0;
        bool ok = false;
        const char32_t cp = DecodeUtf8(s, pos, &n, &ok);
        if (!ok || !IsWhiteSpace(cp)) break;
        pos += n;
    }
    return pos;
}

size_t TrailingWhiteStart(std::string_view s) {
    size_t end = s.size();
    while (end > 0) {
        // Step back to the start of the previous code point (at most 4 bytes).
        size_t start = end - 1;
        while (start > 0 && end - start < 4 && (static_cast<uint8_t>(s[start]) & 0xC0) == 0x80) --start;
        size_t n = 0;
        bool ok = false;
        const char32_t cp = DecodeUtf8(s, start, &n, &ok);
        if (!ok || start + n != end || !IsWhiteSpace(cp)) break;
        end = start;
    }
    return end;
}

}  // namespace

std::string Trim(std::string_view s) {
    const size_t b = LeadingWhiteEnd(s);
    return std::string(s.substr(b, TrailingWhiteStart(s.substr(b))));
}
std::string TrimStart(std::string_view s) { return std::string(s.substr(LeadingWhiteEnd(s))); }
std::string TrimEnd(std::string_view s) { return std::string(s.substr(0, TrailingWhiteStart(s))); }

}  // namespace runtime
