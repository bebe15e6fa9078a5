#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "Bytes.h"

namespace runtime {

// GZip (RFC 1952) over zlib. Thread-safe.
class Gzip {
public:
    // level: 0..9, or -1 for zlib's default. Throws std::runtime_error if zlib fails.
    static Bytes Compress(std::span<const uint8_t> data, int level = -1);
    // nullopt for input that is not complete gzip data (several members are read in turn),
    // and as soon as the output would exceed maxOutput bytes.
    static std::optional<Bytes> Decompress(std::span<const uint8_t> data, size_t maxOutput);
};

}  // namespace runtime
