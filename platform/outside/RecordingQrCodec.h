#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IQrCodec.h"

namespace outside {

// A QR codec for tests: answers what it is told and records what it was asked.
class RecordingQrCodec final : public IQrCodec {
public:
    struct EncodeCall {
        std::string text;
        int width = 0;
        int height = 0;
    };
    struct DecodeCall {
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
    };

    QrEncodeResult encodeAnswer;
    std::string decodeAnswer;
    std::vector<EncodeCall> encodeCalls;
    std::vector<DecodeCall> decodeCalls;

    QrEncodeResult Encode(const std::string& text, int width, int height) override {
        encodeCalls.push_back({text, width, height});
        return encodeAnswer;
    }
    std::string Decode(std::span<const std::uint8_t> rgba, int width, int height) override {
        decodeCalls.push_back({{rgba.begin(), rgba.end()}, width, height});
        return decodeAnswer;
    }
};

}  // namespace outside
