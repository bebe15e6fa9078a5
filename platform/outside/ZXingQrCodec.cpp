#include "ZXingQrCodec.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

namespace outside {

namespace {

// The writer's scale of error-correction levels runs 0-8; 1 and 2 both mean L.
constexpr int kEccLevelL = 2;

bool SideInRange(int side) { return side >= 1 && side <= IQrCodec::kMaxSide; }

std::string Read(const std::uint8_t* rgba, int width, int height) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    const ZXing::ImageView image(rgba, width, height, ZXing::ImageFormat::RGBX);
    const auto result = ZXing::ReadBarcode(image, hints);
    return result.isValid() ? result.text() : std::string();
}

}  // namespace

QrEncodeResult ZXingQrCodec::Encode(const std::string& text, int width, int height) {
    QrEncodeResult out;
    if (text.empty()) {
        out.error = "empty text";
        return out;
    }
    if (!SideInRange(width) || !SideInRange(height)) {
        out.error = "size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
        return out;
    }
    try {
        const auto matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                .setEncoding(ZXing::CharacterSet::UTF8)
                                .setEccLevel(kEccLevelL)
                                .setMargin(0)
                                .encode(text, width, height);
        // The writer gives every module at least one pixel, so a small size comes back larger.
        if (matrix.width() != width || matrix.height() != height) {
            out.error = "size " + std::to_string(width) + " x " + std::to_string(height) + " too small for a code of " +
                        std::to_string(matrix.width()) + " x " + std::to_string(matrix.height());
            return out;
        }
        out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        std::size_t i = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t v = matrix.get(x, y) ? 0 : 255;
                out.rgba[i++] = v;
                out.rgba[i++] = v;
                out.rgba[i++] = v;
                out.rgba[i++] = 255;
            }
        }
    } catch (const std::exception& e) {
        // A text too long for the largest code, or one the encoder cannot represent.
        out.rgba.clear();
        out.error = e.what();
        if (out.error.empty()) out.error = "encoder failed";
    }
    return out;
}

std::string ZXingQrCodec::Decode(std::span<const std::uint8_t> rgba, int width, int height) {
    if (!SideInRange(width) || !SideInRange(height)) return {};
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return {};
    try {
        if (auto text = Read(rgba.data(), width, height); !text.empty()) return text;
        // The reader has no inverted try of its own: light modules on dark, as some screens show them.
        std::vector<std::uint8_t> inverted(rgba.begin(), rgba.end());
        for (std::size_t i = 0; i < inverted.size(); i += 4) {
            inverted[i] = static_cast<std::uint8_t>(255 - inverted[i]);
            inverted[i + 1] = static_cast<std::uint8_t>(255 - inverted[i + 1]);
            inverted[i + 2] = static_cast<std::uint8_t>(255 - inverted[i + 2]);
        }
        return Read(inverted.data(), width, height);
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace outside
