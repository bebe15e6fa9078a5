#pragma once

#include "IQrCodec.h"

namespace outside {

// The QR codec over the zxing-cpp library: error-correction level L, margin 0, UTF-8 texts.
// The library's reader tries the image as it is (turned any way); when that finds nothing, the
// codec inverts the colours and reads again.
class ZXingQrCodec final : public IQrCodec {
public:
    QrEncodeResult Encode(const std::string& text, int width, int height) override;
    std::string Decode(std::span<const std::uint8_t> rgba, int width, int height) override;
};

}  // namespace outside
