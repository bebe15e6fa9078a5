#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "AsciiText.h"

// UTF-8 text helpers whose counts follow C# strings (UTF-16 code units).
// Text is stored as UTF-8; where a rule depends on a C# length, count with these.
// Invalid UTF-8 is read as U+FFFD per maximal invalid subsequence (one unit each),
// the same way a decoder with replacement reads it. All functions are thread-safe.
namespace runtime {

// Decodes one code point at `pos`; returns the code point (U+FFFD when invalid)
// and stores the number of bytes consumed (>= 1 unless pos is at the end).
char32_t DecodeUtf8(std::string_view s, size_t pos, size_t* consumed, bool* valid = nullptr);
void AppendUtf8(std::string& out, char32_t cp);

size_t Utf16Length(std::string_view s);
size_t CodePointCount(std::string_view s);

// The code points whose UTF-16 units lie wholly in [start, start + length).
// A surrogate pair cut by either end is dropped rather than split; start and length
// are clamped to the text instead of throwing.
std::string Utf16Substring(std::string_view s, size_t start, size_t length = std::u16string::npos);

// Ordinal search; the result and `startIndex` are in UTF-16 units; -1 when absent.
// An empty needle is found at startIndex (when within the text).
ptrdiff_t Utf16IndexOf(std::string_view haystack, std::string_view needle, size_t startIndex = 0);

std::u16string ToUtf16(std::string_view s);
// Lone surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view s);

bool IsValidUtf8(std::string_view s);
std::string SanitizeUtf8(std::string_view s);

// White space as char.IsWhiteSpace sees it (Unicode White_Space, incl. U+00A0, U+3000).
bool IsWhiteSpace(char32_t cp);
std::string Trim(std::string_view s);
std::string TrimStart(std::string_view s);
std::string TrimEnd(std::string_view s);

// ToLowerInvariant, ToUpperInvariant and the ASCII case-insensitive compares live in AsciiText.h.

}  // namespace runtime
