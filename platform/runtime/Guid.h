#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// A 128-bit identifier. Bytes are kept in text order, so ToString shows them as stored.
class Guid {
public:
    Guid() = default;  // the empty (all-zero) guid
    explicit Guid(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}

    // Random version-4 guid from the system's cryptographic generator.
    // Throws std::runtime_error when the generator fails.
    static Guid NewGuid();

    // 'N' (default here): 32 lower-case hex digits, e.g. "3f2b...". Note that C#'s own default
    // is 'D'; this system's identifiers use 'N', so pass 'D' explicitly for 8-4-4-4-12,
    // 'B' for {D} and 'P' for (D). Any other letter throws FormatError.
    std::string ToString(char format = 'N') const;

    // Accepts the N, D, B and P forms in either case; nullopt otherwise.
    static std::optional<Guid> Parse(std::string_view text);

    const std::array<uint8_t, 16>& Data() const { return bytes_; }
    bool IsEmpty() const { return *this == Guid(); }

    friend bool operator==(const Guid&, const Guid&) = default;
    friend auto operator<=>(const Guid&, const Guid&) = default;

private:
    std::array<uint8_t, 16> bytes_{};
};

}  // namespace runtime

template <>
struct std::hash<runtime::Guid> {
    size_t operator()(const runtime::Guid& g) const noexcept {
        size_t h = 0;
        for (uint8_t b : g.Data()) h = h * 131 + b;
        return h;
    }
};
