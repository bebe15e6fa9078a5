/*
 * Tests the making and reading of QR images, first against a recording fake codec and then against
 * the real one. The fake shows exactly what passes between agent and codec: the checks made
 * beforehand, the two-colour repainting and the reversal of row order, since textures start at the
 * bottom row and the codec at the top. The real codec then proves that generated images read back,
 * also when framed, inverted or turned. Failures give a null texture or an empty text.
 */
#include "QRCodeAgent.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "LogCapture.h"
#include "RecordingQrCodec.h"

namespace agentstest {
namespace {

using engine::Color32;
using zantrel::QRCodeAgent;

class QRCodeAgentTest : public testing::Test {
protected:
    // The codec is static, so the fake has to be removed after each test. Tests that do not call
    // UseFake rely on this to run with the real codec.
    void TearDown() override { QRCodeAgent::SetCodec(nullptr); }

    // Installs the fake and returns it, so the test can set its answers and inspect the recorded
    // calls afterwards.
    std::shared_ptr<outside::RecordingQrCodec> UseFake() {
        auto fake = std::make_shared<outside::RecordingQrCodec>();
        QRCodeAgent::SetCodec(fake);
        return fake;
    }

    engine::LogCapture logs;
};

// Pixels in texture order, a light border of `border` pixels around them.
std::vector<Color32> Bordered(const std::vector<Color32>& pixels, int width, int height, int border, int& outWidth,
                              int& outHeight) {
    // Both sides grow by twice the border: 256 pixels with a border of 40 become 336.
    outWidth = width + 2 * border;
    outHeight = height + 2 * border;
    // The whole target starts in the background colour, so the loop only has to copy the picture
    // into the middle.
    std::vector<Color32> out(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight), QRCodeAgent::BgColor);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[static_cast<size_t>(y + border) * static_cast<size_t>(outWidth) + static_cast<size_t>(x + border)] =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return out;
}

std::vector<Color32> Inverted(std::vector<Color32> pixels) {
    // Works on its own copy, so the caller's picture stays usable for further variants. Alpha is
    // left alone, as inverting it would make opaque pixels transparent.
    for (auto& p : pixels)
        p = {static_cast<uint8_t>(255 - p.r), static_cast<uint8_t>(255 - p.g), static_cast<uint8_t>(255 - p.b), p.a};
    return pixels;
}

// A quarter turn of a square image.
std::vector<Color32> Turned(const std::vector<Color32>& pixels, int side) {
    std::vector<Color32> out(pixels.size());
    // The pixel at column x, row y moves to row x, column side - 1 - y. With a side of 2, index 0
    // goes to index 1 and index 1 to index 3. One side length serves as the stride of both images,
    // hence the need for a square.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            out[static_cast<size_t>(x) * static_cast<size_t>(side) + static_cast<size_t>(side - 1 - y)] =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)];
    return out;
}

TEST_F(QRCodeAgentTest, TheEncodersPixelsAreRecolouredAndLaidBottomRowFirst) {
    auto fake = UseFake();
    // Encoder rows run from the top: the top row holds the table, the bottom row is light.
    const std::vector<std::tuple<Color32, Color32>> table = {
        {{9, 9, 9, 1}, QRCodeAgent::QrColor},   {{10, 0, 0, 255}, QRCodeAgent::BgColor},
        {{0, 0, 0, 0}, QRCodeAgent::BgColor},   {{0, 0, 10, 255}, QRCodeAgent::BgColor},
        {{0, 0, 0, 255}, QRCodeAgent::QrColor},
    };
    // The table sits on the edges of the rule: a pixel counts as dark when its colour channels are
    // below 10 and it is not fully transparent. So {9, 9, 9, 1} is dark, a single channel of 10
    // makes it light, and black with alpha 0 is light too.
    const int width = static_cast<int>(table.size());
    for (const auto& [in, _] : table)
        fake->encodeAnswer.rgba.insert(fake->encodeAnswer.rgba.end(), {in.r, in.g, in.b, in.a});
    // A second, plain white row makes the image two rows high, so a missing flip would put the
    // table in the wrong row.
    for (int x = 0; x < width; ++x) fake->encodeAnswer.rgba.insert(fake->encodeAnswer.rgba.end(), {255, 255, 255, 255});

    auto texture = QRCodeAgent::GenerateQRCode("x", width, 2);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->format(), engine::TextureFormat::RGBA32);
    ASSERT_EQ(texture->width(), width);
    ASSERT_EQ(texture->height(), 2);
    const auto pixels = texture->GetPixels32();
    for (int x = 0; x < width; ++x) {
        const auto& [in, expected] = table[static_cast<size_t>(x)];
        EXPECT_EQ(pixels[static_cast<size_t>(width + x)], expected) << in;  // texture row 1 is the top
        EXPECT_EQ(pixels[static_cast<size_t>(x)], QRCodeAgent::BgColor);
    }
    ASSERT_EQ(fake->encodeCalls.size(), 1u);
    EXPECT_EQ(fake->encodeCalls[0].width, width);
    EXPECT_EQ(fake->encodeCalls[0].height, 2);
}

TEST_F(QRCodeAgentTest, NoTextureForAnEmptyTextABadSizeOrAnEncoderFailure) {
    auto fake = UseFake();
    EXPECT_EQ(QRCodeAgent::GenerateQRCode("", 256, 256), nullptr);
    // Sizes of zero or less and sizes above 4096 are refused on either side. The empty call list
    // below shows that this happens before the codec is asked.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 10}, {10, 0}, {-1, 10}, {4097, 10}, {10, 4097}})
        EXPECT_EQ(QRCodeAgent::GenerateQRCode("x", w, h), nullptr) << w << " x " << h;
    EXPECT_TRUE(fake->encodeCalls.empty());

    fake->encodeAnswer.error = "Data too big";
    EXPECT_EQ(QRCodeAgent::GenerateQRCode("x", 4, 4), nullptr);
    EXPECT_TRUE(logs.Contains("[QRCodeAgent] 二维码生成失败: Data too big", engine::LogType::Error));

    // The fake reports no error but returns 60 bytes where 4 x 4 pixels need 64, so the length has
    // to be checked separately.
    fake->encodeAnswer = {std::vector<uint8_t>(4 * 4 * 4 - 4, 0), ""};  // one pixel short
    EXPECT_EQ(QRCodeAgent::GenerateQRCode("x", 4, 4), nullptr);
}

TEST_F(QRCodeAgentTest, DecodeChecksThePixelCountAndHandsTheImageTopRowFirst) {
    auto fake = UseFake();
    fake->decodeAnswer = "found";
    // Five pixels cannot fill 2 x 3. In the next call the count does match, 0 pixels for 0 x 0,
    // and the image is still refused.
    EXPECT_EQ(QRCodeAgent::DecodeQRCode(std::vector<Color32>(5), 2, 3), "");
    EXPECT_EQ(QRCodeAgent::DecodeQRCode({}, 0, 0), "");
    EXPECT_TRUE(fake->decodeCalls.empty());

    // Texture order: the bottom pixel first.
    EXPECT_EQ(QRCodeAgent::DecodeQRCode({{1, 2, 3, 4}, {5, 6, 7, 8}}, 1, 2), "found");
    ASSERT_EQ(fake->decodeCalls.size(), 1u);
    // The pixel {5, 6, 7, 8} is the upper one in texture order, so its bytes come first for the
    // codec.
    EXPECT_EQ(fake->decodeCalls[0].rgba, (std::vector<uint8_t>{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST_F(QRCodeAgentTest, ARealCodeInTheTwoColoursReadsBackAsACameraSeesIt) {
    const std::string text = "grintax://invite?pid=1710000000";
    auto texture = QRCodeAgent::GenerateQRCode(text, 256, 256);
    ASSERT_TRUE(texture);
    const auto pixels = texture->GetPixels32();
    const std::set<std::tuple<int, int, int, int>> colours = [&] {
        std::set<std::tuple<int, int, int, int>> s;
        for (const auto& p : pixels) s.insert({p.r, p.g, p.b, p.a});
        return s;
    }();
    // Exactly two colours means that no blended shades remain at the module edges.
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_EQ(QRCodeAgent::DecodeQRCode(pixels, 256, 256), text);

    int w = 0, h = 0;
    const auto framed = Bordered(pixels, 256, 256, 40, w, h);
    // Turned works on square images only, so this must hold before the cases are built.
    ASSERT_EQ(w, h);
    struct Case {
        const char* name;
        std::vector<Color32> image;
    };
    const std::vector<Case> cases = {
        {"with a light border", framed},
        {"inverted", Inverted(framed)},
        {"turned a quarter", Turned(framed, w)},
        {"turned and inverted", Inverted(Turned(framed, w))},
    };
    for (const auto& c : cases) EXPECT_EQ(QRCodeAgent::DecodeQRCode(c.image, w, h), text) << c.name;
}

TEST_F(QRCodeAgentTest, TextsBeyondAsciiRoundTrip) {
    const std::string text = "邀请你来玩 grintax";
    auto texture = QRCodeAgent::GenerateQRCode(text, 300, 300);
    ASSERT_TRUE(texture);
    EXPECT_EQ(QRCodeAgent::DecodeQRCode(texture->GetPixels32(), 300, 300), text);
}

TEST_F(QRCodeAgentTest, AnImageWithoutACodeReadsAsTheEmptyText) {
    // The stripes are 7 pixels long and run on across row ends. Since 64 is not a multiple of 14,
    // each row starts 8 pixels further into the pattern, which gives slanted bands with strong
    // contrast but no code.
    std::vector<Color32> stripes(64 * 64, QRCodeAgent::BgColor);
    for (size_t i = 0; i < stripes.size(); ++i)
        if ((i / 7) % 2) stripes[i] = QRCodeAgent::QrColor;
    EXPECT_EQ(QRCodeAgent::DecodeQRCode(std::vector<Color32>(64 * 64, QRCodeAgent::BgColor), 64, 64), "");
    EXPECT_EQ(QRCodeAgent::DecodeQRCode(stripes, 64, 64), "");
}

TEST_F(QRCodeAgentTest, TheRealEncoderRefusesATextTooLongAndASizeTooSmall) {
    // Lower-case letters need byte mode, in which the largest QR code holds 2953 bytes, so 8000
    // cannot fit however big the image is.
    EXPECT_EQ(QRCodeAgent::GenerateQRCode(std::string(8000, 'a'), 1024, 1024), nullptr);
    EXPECT_TRUE(logs.Contains("[QRCodeAgent] 二维码生成失败", engine::LogType::Error));
    // Clears the first failure's lines, so the next check can only be met by the size error.
    logs.Clear();
    // A code of 21 modules cannot be drawn in 10 pixels.
    EXPECT_EQ(QRCodeAgent::GenerateQRCode("a", 10, 10), nullptr);
    EXPECT_TRUE(logs.Contains("too small", engine::LogType::Error));
    // 21 pixels hold it exactly, one pixel a module.
    auto smallest = QRCodeAgent::GenerateQRCode("a", 21, 21);
    ASSERT_TRUE(smallest);
    EXPECT_EQ(smallest->width(), 21);
}

}  // namespace
}  // namespace agentstest
