#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Color32.h"
#include "IQrCodec.h"
#include "UI/Texture2D.h"

namespace zantrel {

// QR codes in the game's two colours, and QR codes read from pixels. Pixel arrays are in texture
// order (bottom row first, as Texture2D::GetPixels32 gives them); the code in a texture reads the
// right way up on screen and in its PNG. Sizes run from 1 to 4096 a side. Main thread.
class QRCodeAgent {
public:
    static constexpr engine::Color32 QrColor{58, 55, 23, 255};
    static constexpr engine::Color32 BgColor{184, 180, 129, 255};

    // A code of width x height pixels in QrColor on BgColor, as an RGBA32 texture; none (logged)
    // for the empty text, a size out of range, or a text or size the code cannot hold.
    static std::shared_ptr<engine::Texture2D> GenerateQRCode(const std::string& text, int width, int height);
    // The text of the QR code in the pixels, turned any way and also inverted; "" when none is
    // found, or when the array does not hold exactly width x height pixels.
    static std::string DecodeQRCode(const std::vector<engine::Color32>& targetColorArr, int width, int height);

    // A pixel of the encoder's output in the game's colours: dark (any alpha but 0, red, green
    // and blue each at most 9) becomes QrColor, anything else BgColor.
    static engine::Color32 Recolour(engine::Color32 pixel);

    // The codec (default: zxing-cpp). Null restores the default.
    static void SetCodec(std::shared_ptr<outside::IQrCodec> codec);
};

}  // namespace zantrel
