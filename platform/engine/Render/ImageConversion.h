#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "UI/TextureFormat.h"

namespace engine {

class Texture2D;

// PNG (libpng) and JPEG (libjpeg-turbo) files of 8-bit pixel arrays. Pixel arrays are bottom row
// first, as textures and the screen keep them; files are written top row first, as every viewer
// expects. Decoding takes untrusted bytes: sizes are checked against kMaxSide and kMaxDecodedBytes
// before anything is allocated, and a corrupt file fails cleanly. Failures are logged and give an
// empty result. Any thread (no engine state is touched; the logging is thread-safe).
class ImageConversion {
public:
    ImageConversion() = delete;

    static constexpr int kMaxSide = 8192;
    static constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;  // 8192 x 8192 RGBA
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    struct Decoded {
        int width = 0;
        int height = 0;
        TextureFormat format = TextureFormat::RGBA32;
        std::vector<std::uint8_t> pixels;  // bottom row first, tightly packed
    };

    // rowBytes 0: tightly packed rows. quality is clamped to 1..100.
    static std::vector<std::uint8_t> EncodeArrayToPNG(std::span<const std::uint8_t> pixels, TextureFormat format,
                                                      int width, int height, int rowBytes = 0);
    static std::vector<std::uint8_t> EncodeArrayToJPG(std::span<const std::uint8_t> pixels, TextureFormat format,
                                                      int width, int height, int rowBytes = 0, int quality = 75);
    static std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);
    static std::vector<std::uint8_t> EncodeToJPG(const Texture2D& texture, int quality = 75);

    // A PNG or JPEG file (told apart by its signature); none when corrupt, unknown or too large,
    // with the reason in *error when given.
    static std::optional<Decoded> Decode(std::span<const std::uint8_t> file, std::string* error = nullptr);
    static bool LoadImage(Texture2D& texture, std::span<const std::uint8_t> file);

    // Whether width x height pixels of the format are within the limits (no overflow).
    static bool SizeAllowed(int width, int height, TextureFormat format);
};

}  // namespace engine
