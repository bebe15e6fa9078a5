/*
 * Builds, prints and parses 16-byte identifiers, with the hex work done by ToHex and FromHex.
 * Parse strips the brackets and dashes that ToString can add, then requires exactly 16 decoded
 * bytes, so each printed form reads back to the same value. Neither direction reorders bytes.
 */
#include "Guid.h"

#include "FormatError.h"
#include "Hash.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace runtime {

Guid Guid::NewGuid() {
    std::array<uint8_t, 16> b{};
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) throw std::runtime_error("random generator failed");
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Guid(b);
}

std::string Guid::ToString(char format) const {
    const std::string hex = ToHex(bytes_);
    if (format == 'N' || format == 'n') return hex;
    if (format != 'D' && format != 'd' && format != 'B' && format != 'b' && format != 'P' && format != 'p')
        throw FormatError(std::string("unsupported guid format '") + format + "'");
    // Cutting the 32 digits at 8, 12, 16 and 20 gives groups of 8, 4, 4, 4 and 12.
    std::string d = hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) +
                    '-' + hex.substr(20);
    if (format == 'B' || format == 'b') return '{' + d + '}';
    if (format == 'P' || format == 'p') return '(' + d + ')';
    return d;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    std::string hex;
    if (text.size() == 32) {
        hex = text;
    } else {
        // 38 is the 36-character dashed form plus one bracket at each end. The pair must match, so
        // "{...)" is refused.
        if (text.size() == 38) {
            const char open = text.front(), close = text.back();
            if (!((open == '{' && close == '}') || (open == '(' && close == ')'))) return std::nullopt;
            text = text.substr(1, 36);
        }
        if (text.size() != 36) return std::nullopt;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // Refuses both a missing dash and a misplaced one, which leaves exactly 32 characters
            // in hex.
            if (dash != (text[i] == '-')) return std::nullopt;
            if (!dash) hex.push_back(text[i]);
        }
    }
    // The characters themselves are first checked here, for both the plain and the dashed path.
    const auto bytes = FromHex(hex);
    if (!bytes || bytes->size() != 16) return std::nullopt;
    std::array<uint8_t, 16> b{};
    std::copy(bytes->begin(), bytes->end(), b.begin());
    return Guid(b);
}

}  // namespace runtime
