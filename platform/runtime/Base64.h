#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Bytes.h"

namespace runtime {

// Standard Base64 (RFC 4648 alphabet, '=' padding). Thread-safe.
class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> data);
    static std::string Encode(std::string_view data) { return Encode(AsBytes(data)); }
    // Strict: the length is a multiple of 4, only alphabet characters, at most two '='
    // and only at the end, and unused bits of the last group zero. No white space.
    static std::optional<Bytes> Decode(std::string_view text);
};

}  // namespace runtime
