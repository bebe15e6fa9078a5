/*
 * Turns text into a QR texture and texture pixels back into text, through one codec shared by the
 * process. The codec works on RGBA bytes with the top row first, while textures keep the bottom
 * row first, so both directions flip the rows. Generation also maps each pixel to one of the two
 * game colours; decoding hands the colours over unchanged.
 */
#include "QRCodeAgent.h"

#include <cstddef>
#include <utility>

#include "Debug.h"
#include "ZXingQrCodec.h"

namespace zantrel {

namespace {

std::shared_ptr<outside::IQrCodec>& codec() {
    static std::shared_ptr<outside::IQrCodec> c = std::make_shared<outside::ZXingQrCodec>();
    return c;
}

bool SideInRange(int side) { return side >= 1 && side <= outside::IQrCodec::kMaxSide; }

// Widened before the multiplication. Callers check the sides first, since a negative side would
// turn into a huge count.
std::size_t PixelCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

engine::Color32 QRCodeAgent::Recolour(engine::Color32 pixel) {
    // For example {9, 9, 9, 255} becomes QrColor, while {10, 9, 9, 255} and the transparent {0, 0,
    // 0, 0} become BgColor.
    return pixel.a != 0 && pixel.r <= 9 && pixel.g <= 9 && pixel.b <= 9 ? QrColor : BgColor;
}

std::shared_ptr<engine::Texture2D> QRCodeAgent::GenerateQRCode(const std::string& text, int width, int height) {
    if (text.empty()) return nullptr;
    if (!SideInRange(width) || !SideInRange(height)) {
        engine::Debug::LogError("[QRCodeAgent] 二维码尺寸无效: " + std::to_string(width) + " x " +
                                std::to_string(height));
        return nullptr;
    }
    const auto encoded = codec()->Encode(text, width, height);
    // The size check keeps the loop below in bounds, as it reads four bytes for every pixel.
    if (!encoded.ok() || encoded.rgba.size() != PixelCount(width, height) * 4) {
        engine::Debug::LogError("[QRCodeAgent] 二维码生成失败: " +
                                (encoded.ok() ? std::string("wrong pixel count") : encoded.error));
        return nullptr;
    }
    // The encoder's rows run from the top, the texture's from the bottom.
    std::vector<engine::Color32> pixels(PixelCount(width, height));
    for (int y = 0; y < height; ++y) {
        // The source is a byte offset, the target a pixel index. For 3 x 2 pixels, row 0 goes from
        // byte 0 to pixel 3 and row 1 from byte 12 to pixel 0.
        const std::size_t source = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        const std::size_t target = static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = source + static_cast<std::size_t>(x) * 4;
            pixels[target + static_cast<std::size_t>(x)] =
                Recolour({encoded.rgba[i], encoded.rgba[i + 1], encoded.rgba[i + 2], encoded.rgba[i + 3]});
        }
    }
    auto texture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);
    texture->SetPixels32(pixels);
    texture->Apply();
    return texture;
}

std::string QRCodeAgent::DecodeQRCode(const std::vector<engine::Color32>& targetColorArr, int width, int height) {
    if (!SideInRange(width) || !SideInRange(height) || targetColorArr.size() != PixelCount(width, height)) return {};
    std::vector<std::uint8_t> rgba(PixelCount(width, height) * 4);
    for (int y = 0; y < height; ++y) {
        // The reverse mapping: here the source counts pixels and i counts bytes. For 3 x 2 pixels,
        // row 0 is read from pixel 3 and written from byte 0.
        const std::size_t source = static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
        std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            const auto& p = targetColorArr[source + static_cast<std::size_t>(x)];
            rgba[i++] = p.r;
            rgba[i++] = p.g;
            rgba[i++] = p.b;
            rgba[i++] = p.a;
        }
    }
    return codec()->Decode(rgba, width, height);
}

void QRCodeAgent::SetCodec(std::shared_ptr<outside::IQrCodec> c) {
    // The slot is never left null, so its users call through it unchecked.
    codec() = c ? std::move(c) : std::make_shared<outside::ZXingQrCodec>();
}

}  // namespace zantrel
