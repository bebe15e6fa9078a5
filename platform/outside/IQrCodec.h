#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace outside {

// What an encoder made: width x height RGBA pixels, top row first, the dark modules (0, 0, 0, 255)
// and the light ones (255, 255, 255, 255); or, when nothing was made, the reason.
struct QrEncodeResult {
    std::vector<std::uint8_t> rgba;
    std::string error;

    bool ok() const { return error.empty(); }
};

// A QR-code encoder and decoder. Images are 8-bit RGBA, top row first. Sizes run from 1 to
// kMaxSide a side. Any thread, one call at a time per object.
class IQrCodec {
public:
    static constexpr int kMaxSide = 4096;

    virtual ~IQrCodec() = default;

    // text (UTF-8) as a QR code filling width x height pixels, no quiet zone, no human-readable
    // text. An empty text, a size out of range, a text too long for a code or a size too small
    // for its modules gives an error.
    virtual QrEncodeResult Encode(const std::string& text, int width, int height) = 0;
    // The text of a QR code found in the image, turned any way, dark on light or light on dark;
    // "" when there is none or the size does not match the pixels.
    virtual std::string Decode(std::span<const std::uint8_t> rgba, int width, int height) = 0;
};

}  // namespace outside
