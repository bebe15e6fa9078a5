#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Bytes.h"
#include "Sha256Stream.h"

// Digests over OpenSSL, xxHash over libxxhash. All functions are thread-safe; the
// cryptographic ones throw std::runtime_error only if the library itself fails.
namespace runtime {

std::array<uint8_t, 20> Sha1(std::span<const uint8_t> data);
std::array<uint8_t, 20> Sha1(std::string_view data);
std::array<uint8_t, 32> Sha256(std::span<const uint8_t> data);
std::array<uint8_t, 32> Sha256(std::string_view data);
std::array<uint8_t, 16> Md5(std::span<const uint8_t> data);
std::array<uint8_t, 16> Md5(std::string_view data);
std::array<uint8_t, 32> HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> data);
std::array<uint8_t, 32> HmacSha256(std::string_view key, std::string_view data);

uint32_t XxHash32(std::span<const uint8_t> data, uint32_t seed = 0);
uint32_t XxHash32(std::string_view data, uint32_t seed = 0);
uint64_t XxHash64(std::span<const uint8_t> data, uint64_t seed = 0);
uint64_t XxHash64(std::string_view data, uint64_t seed = 0);

// Lower-case hex, two digits per byte.
std::string ToHex(std::span<const uint8_t> data);
// Accepts either case; nullopt on odd length or a non-hex character.
std::optional<Bytes> FromHex(std::string_view hex);

}  // namespace runtime
