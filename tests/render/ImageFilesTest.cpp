// Textures, the screen read back, PNG and JPEG files of them, bounded decoding of untrusted
// files, render textures and the asynchronous read-back.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Render/AsyncGPUReadback.h"
#include "Render/ImageConversion.h"
#include "Render/RenderTexture.h"
#include "Render/ScreenCapture.h"
#include "RenderFixture.h"
#include "SystemInfo.h"
#include "UI/Texture2D.h"

namespace rendertest {
namespace {

using engine::Color;
using engine::Color32;
using engine::ImageConversion;
using engine::RenderTexture;
using engine::ScreenRenderer;
using engine::Texture2D;
using engine::TextureFormat;
using Bytes = std::vector<std::uint8_t>;

// Decodes a PNG with libpng directly, rows in file order (top first).
std::vector<Color32> PngRowsTopFirst(const Bytes& file, int& width, int& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<Color32> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) return {};
    return out;
}

std::shared_ptr<Texture2D> Pattern(int w, int h, TextureFormat format) {
    auto t = std::make_shared<Texture2D>(w, h, format, false);
    std::vector<Color32> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px.push_back(Color32{static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1)),
                                 static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1)),
                                 static_cast<std::uint8_t>((x * 7 + y * 13) % 256),
                                 static_cast<std::uint8_t>(255 - (x + y) % 200)});
        }
    }
    t->SetPixels32(px);
    t->Apply();
    return t;
}

void PutBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 24);
    b[at + 1] = static_cast<std::uint8_t>(v >> 16);
    b[at + 2] = static_cast<std::uint8_t>(v >> 8);
    b[at + 3] = static_cast<std::uint8_t>(v);
}

// A valid PNG whose header claims another size (its checksum fixed up).
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = Pattern(4, 4, TextureFormat::RGBA32)->EncodeToPNG();
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ..., CRC over type and data.
    PutBigEndian32(png, 16, width);
    PutBigEndian32(png, 20, height);
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    PutBigEndian32(png, 29, crc);
    return png;
}

// A JPEG whose frame header claims another size.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
    Bytes jpg = Pattern(16, 16, TextureFormat::RGB24)->EncodeToJPG(80);
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i) {
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {  // baseline frame: length, precision, height, width
            jpg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpg[i + 6] = static_cast<std::uint8_t>(height);
            jpg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpg;
}

TEST_F(RenderTest, PngIsExactTopRowFirstAndJpegCloseInBothFormats) {
    for (TextureFormat format : {TextureFormat::RGBA32, TextureFormat::RGB24}) {
        auto tex = Pattern(17, 9, format);
        const Bytes png = tex->EncodeToPNG();
        int w = 0, h = 0;
        const auto rows = PngRowsTopFirst(png, w, h);
        ASSERT_EQ(w, 17);
        ASSERT_EQ(h, 9);
        EXPECT_EQ(rows[0], tex->pixels()[8 * 17]) << "the file's first row is the texture's top row";

        Texture2D back;
        ASSERT_TRUE(back.LoadImage(png));
        EXPECT_EQ(back.format(), format);
        EXPECT_TRUE(back.pixels() == tex->pixels());

        const Bytes jpg = tex->EncodeToJPG(95);
        Texture2D fromJpeg;
        ASSERT_TRUE(fromJpeg.LoadImage(jpg));
        ASSERT_EQ(fromJpeg.width(), 17);
        EXPECT_EQ(fromJpeg.format(), TextureFormat::RGB24);
        int worst = 0;
        for (std::size_t i = 0; i < tex->pixels().size(); ++i) {
            const Color32 a = tex->pixels()[i], b = fromJpeg.pixels()[i];
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
        EXPECT_LE(worst, 40) << "JPEG stays near the picture (and the right way up)";
    }
}

TEST_F(RenderTest, TheScreenReadBackEncodesAndDecodesToItself) {
    auto canvas = MakeCanvas();
    Box("Red", canvas, {-200, 100}, {200, 100}, Color::red());
    Box("Half", canvas, {100, -100}, {300, 200}, Color(0, 1, 0, 0.5f));
    auto tex = std::make_shared<Texture2D>(800, 600, TextureFormat::RGBA32, false);
    Frame();
    ASSERT_TRUE(tex->ReadPixels(engine::Rect(0, 0, 800, 600), 0, 0));
    tex->Apply();
    EXPECT_TRUE(tex->pixels() == ScreenRenderer::framebuffer().pixels()) << "ReadPixels drew the UI first";
    EXPECT_EQ(tex->GetPixel(200, 400), Color(Color32{255, 0, 0, 255}));

    Texture2D png;
    ASSERT_TRUE(png.LoadImage(tex->EncodeToPNG()));
    EXPECT_TRUE(png.pixels() == tex->pixels());

    const auto raw = tex->GetRawTextureData();
    const Bytes jpg = ImageConversion::EncodeArrayToJPG(raw, TextureFormat::RGBA32, 800, 600, 0, 50);
    Texture2D jpeg;
    ASSERT_TRUE(jpeg.LoadImage(jpg));
    const Color32 red = jpeg.pixels()[400 * 800 + 200], green = jpeg.pixels()[200 * 800 + 500];
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 50);
    EXPECT_NEAR(green.g, 128, 25);
}

TEST_F(RenderTest, ReadPixelsClampsToTheScreenAndRefusesAnEmptyRectangle) {
    auto canvas = MakeCanvas();
    Box("Fill", canvas, {0, 0}, {800, 600}, Color::red());
    Frame();
    struct Case {
        engine::Rect source;
        int destX, destY;
        bool ok;
        int read;       // (read, read) of the texture must be read
        int untouched;  // (untouched, untouched) must stay as it was
    };
    const Case cases[] = {
        {{-10, -10, 20, 20}, 0, 0, true, 15, 5},    // only the on-screen quarter lands, shifted
        {{790, 590, 20, 20}, 0, 0, true, 5, 15},    // the right and top parts are off screen
        {{100, 100, 20, 20}, 10, 10, true, 15, 5},  // the part beyond the texture is cut
        {{900, 0, 10, 10}, 0, 0, false, 0, 0},     {{100, 100, 0, 10}, 0, 0, false, 0, 0},
        {{0, 0, 10, 10}, 20, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        Texture2D tex(20, 20, TextureFormat::RGB24, false);
        logs.Clear();
        EXPECT_EQ(tex.ReadPixels(c.source, c.destX, c.destY), c.ok) << c.source.x << "," << c.source.y;
        if (c.ok) {
            EXPECT_EQ(Color32(tex.GetPixel(c.read, c.read)), (Color32{255, 0, 0, 255}));
            EXPECT_EQ(Color32(tex.GetPixel(c.untouched, c.untouched)), (Color32{0, 0, 0, 255}));
        } else {
            EXPECT_TRUE(logs.Contains("ReadPixels", engine::LogType::Error));
            for (const auto& p : tex.pixels()) ASSERT_EQ(p, (Color32{0, 0, 0, 255}));
        }
    }
}

TEST_F(RenderTest, OversizedOrCorruptImagesAreRefusedBeforeAnythingIsAllocated) {
    const Bytes png = Pattern(4, 4, TextureFormat::RGBA32)->EncodeToPNG();
    Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    Bytes corrupt = png;
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;
    const Bytes jpg = Pattern(16, 16, TextureFormat::RGB24)->EncodeToJPG(80);
    Bytes jpgTruncated(jpg.begin(), jpg.begin() + 20);
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not an image", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"truncated PNG", truncated},
        {"corrupt PNG data", corrupt},
        {"PNG wider than the limit", PngClaiming(100000, 4)},
        {"PNG whose pixels would overflow", PngClaiming(0x7FFFFFFF, 0x7FFFFFFF)},
        {"truncated JPEG", jpgTruncated},
        {"JPEG larger than the limit", JpegClaiming(9000, 9000)},
    };
    for (const Case& c : cases) {
        auto tex = Pattern(3, 2, TextureFormat::RGBA32);
        const auto before = tex->pixels();
        logs.Clear();
        EXPECT_FALSE(tex->LoadImage(c.file)) << c.what;
        EXPECT_EQ(tex->width(), 3) << c.what;
        EXPECT_TRUE(tex->pixels() == before) << c.what;
        EXPECT_TRUE(logs.Contains("LoadImage", engine::LogType::Error)) << c.what;
    }

    EXPECT_THROW(Texture2D(8193, 1, TextureFormat::RGBA32, false), std::invalid_argument);
    EXPECT_THROW(Texture2D(0, 5, TextureFormat::RGB24, false), std::invalid_argument);
    EXPECT_THROW(RenderTexture::GetTemporary(800, 9000), std::invalid_argument);
    EXPECT_NO_THROW(Texture2D(8192, 1, TextureFormat::RGB24, false));
    EXPECT_TRUE(ImageConversion::EncodeArrayToJPG(Bytes(10), TextureFormat::RGBA32, 4, 4).empty()) << "too few bytes";
    EXPECT_TRUE(ImageConversion::EncodeArrayToPNG(Bytes(64), TextureFormat::RGBA32, -4, -4).empty());
}

TEST_F(RenderTest, RawDataAndPixelListsMustMatchTheTextureSize) {
    Texture2D rgb(2, 2, TextureFormat::RGB24, false);
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    rgb.LoadRawTextureData(data);
    EXPECT_EQ(rgb.GetRawTextureData(), data);
    EXPECT_EQ(rgb.pixels()[3], (Color32{10, 11, 12, 255}));
    EXPECT_THROW(rgb.LoadRawTextureData(Bytes(16)), std::invalid_argument);
    EXPECT_THROW(rgb.SetPixels32(std::vector<Color32>(3)), std::invalid_argument);
    rgb.SetPixels32(std::vector<Color32>(4, Color32{9, 9, 9, 1}));
    EXPECT_EQ(rgb.pixels()[0].a, 255) << "an RGB texture has no alpha";
}

TEST_F(RenderTest, ScreenCaptureAndTheActiveRenderTextureFeedReadBacks) {
    auto canvas = MakeCanvas();
    Box("Box", canvas, {0, 0}, {100, 100}, Color::blue());
    Frame();
    auto rt = RenderTexture::GetTemporary(800, 600);
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshotIntoRenderTexture(rt));
    EXPECT_TRUE(rt->pixels() == ScreenRenderer::framebuffer().pixels());

    rt->pixels()[0] = Color32{1, 2, 3, 4};
    RenderTexture::setActive(rt);
    Texture2D tex(1, 1, TextureFormat::RGBA32, false);
    ASSERT_TRUE(tex.ReadPixels(engine::Rect(0, 0, 1, 1), 0, 0));
    RenderTexture::setActive(nullptr);
    EXPECT_EQ(tex.pixels()[0], (Color32{1, 2, 3, 4}));
    RenderTexture::ReleaseTemporary(rt);
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(engine::SystemInfo::supportsAsyncGPUReadback());
}

TEST_F(RenderTest, AsyncReadBackCompletesInALaterFrameWithThePixelsOfTheRequest) {
    auto rt = RenderTexture::GetTemporary(3, 2);
    for (std::size_t i = 0; i < rt->pixels().size(); ++i)
        rt->pixels()[i] = Color32{static_cast<std::uint8_t>(i), 10, 20, 30};
    int calls = 0;
    engine::AsyncGPUReadbackRequest seen;
    auto request =
        engine::AsyncGPUReadback::Request(rt, 0, TextureFormat::RGBA32, [&](engine::AsyncGPUReadbackRequest& r) {
            ++calls;
            seen = r;
        });
    rt->pixels()[0] = Color32{99, 99, 99, 99};  // after the request: not in its data
    EXPECT_FALSE(request.done());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine::AsyncGPUReadback::pendingCount(), 1);
    Frame();
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(request.done());
    EXPECT_FALSE(seen.hasError());
    EXPECT_EQ(seen.width(), 3);
    const Bytes expected{0, 10, 20, 30, 1, 10, 20, 30, 2, 10, 20, 30, 3, 10, 20, 30, 4, 10, 20, 30, 5, 10, 20, 30};
    EXPECT_EQ(Bytes(seen.GetData().begin(), seen.GetData().end()), expected);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine::AsyncGPUReadback::pendingCount(), 0);
}

TEST_F(RenderTest, ACaptureAndItsReadBackKeepTheScreenAsItWasWhateverIsDrawnOrWrittenLater) {
    auto canvas = MakeCanvas();
    auto box = Box("Box", canvas, {0, 0}, {100, 100}, Color::blue());
    Frame();
    ScreenRenderer::EnsureUpToDate();
    const Color32 blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    const auto at = [](const std::vector<Color32>& pixels) { return pixels[300 * 800 + 400]; };
    ASSERT_EQ(Pixel(400, 300), blue);
    auto rt = RenderTexture::GetTemporary(800, 600);
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshotIntoRenderTexture(rt));
    Bytes seen;
    engine::AsyncGPUReadback::Request(rt, 0, TextureFormat::RGBA32, [&](engine::AsyncGPUReadbackRequest& r) {
        seen.assign(r.GetData().begin(), r.GetData().end());
    });

    box->setColor(Color::red());  // the screen drawn again while the capture holds its pixels
    ScreenRenderer::EnsureUpToDate();
    EXPECT_EQ(Pixel(400, 300), red);
    EXPECT_EQ(at(std::as_const(*rt).pixels()), blue);
    rt->pixels()[300 * 800 + 400] = Color32{1, 2, 3, 4};  // the texture written before the read-back ends
    EXPECT_EQ(Pixel(400, 300), red);
    Frame();
    ASSERT_EQ(seen.size(), std::size_t{800} * 600 * 4);
    const std::uint8_t* p = &seen[(std::size_t{300} * 800 + 400) * 4];
    EXPECT_EQ((Color32{p[0], p[1], p[2], p[3]}), blue);

    // Released and made again: clear, not the old capture nor the screen.
    RenderTexture::ReleaseTemporary(rt);
    EXPECT_TRUE(std::as_const(*rt).pixels().empty());
    rt->Create();
    const auto& again = std::as_const(*rt).pixels();
    ASSERT_EQ(again.size(), std::size_t{800} * 600);
    EXPECT_TRUE(std::all_of(again.begin(), again.end(), [](Color32 c) { return c == Color32{0, 0, 0, 0}; }));
}

TEST_F(RenderTest, ATextureOfAReadBacksPixelsSharesThemUntilEitherSideIsWritten) {
    auto canvas = MakeCanvas();
    auto box = Box("Box", canvas, {0, 0}, {100, 100}, Color::blue());
    Frame();
    ScreenRenderer::EnsureUpToDate();
    const Color32 blue{0, 0, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255};
    auto rt = RenderTexture::GetTemporary(800, 600);
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshotIntoRenderTexture(rt));
    Texture2D image(800, 600, rt->SharePixels());
    EXPECT_EQ(image.pixels().data(), ScreenRenderer::framebuffer().pixels().data()) << "no second screenful";
    EXPECT_EQ(image.format(), TextureFormat::RGBA32);
    Texture2D loaded(800, 600, TextureFormat::RGBA32, false);
    loaded.LoadRawTextureData(Bytes(std::size_t{800} * 600 * 4));
    EXPECT_EQ(image.version(), loaded.version()) << "counted as made and loaded";

    box->setColor(Color::red());  // the screen drawn again: the texture keeps what it was made of
    ScreenRenderer::EnsureUpToDate();
    EXPECT_EQ(Pixel(400, 300), red);
    EXPECT_EQ(Color32(image.GetPixel(400, 300)), blue);
    image.SetPixel(400, 300, Color::green());  // the texture written: the capture and the screen keep theirs
    EXPECT_EQ(Color32(image.GetPixel(400, 300)), green);
    EXPECT_EQ(std::as_const(*rt).pixels()[300 * 800 + 400], blue);
    EXPECT_EQ(Pixel(400, 300), red);

    for (const auto& wrong : {std::shared_ptr<const std::vector<Color32>>{},
                              std::make_shared<const std::vector<Color32>>(std::size_t{5})}) {
        EXPECT_THROW(Texture2D(2, 2, wrong), std::invalid_argument);
    }
    EXPECT_THROW(Texture2D(0, 0, std::make_shared<const std::vector<Color32>>()), std::invalid_argument);
}

TEST_F(RenderTest, AsyncReadBackFailuresReachTheCallback) {
    struct Case {
        const char* what;
        bool inject, release;
        int mip;
    };
    for (const Case& c : {Case{"injected", true, false, 0}, Case{"released texture", false, true, 0},
                          Case{"mip level 1", false, false, 1}}) {
        auto rt = RenderTexture::GetTemporary(4, 4);
        if (c.inject) engine::AsyncGPUReadback::InjectFailures(1);
        if (c.release) RenderTexture::ReleaseTemporary(rt);
        bool error = false;
        std::size_t bytes = 99;
        engine::AsyncGPUReadback::Request(rt, c.mip, TextureFormat::RGBA32, [&](engine::AsyncGPUReadbackRequest& r) {
            error = r.hasError();
            bytes = r.GetData().size();
        });
        Frame();
        EXPECT_TRUE(error) << c.what;
        EXPECT_EQ(bytes, 0u) << c.what;
    }
    // The injection is used up: the next request succeeds.
    bool error = true;
    engine::AsyncGPUReadback::Request(
        RenderTexture::GetTemporary(2, 2), 0, TextureFormat::RGB24,
        [&](engine::AsyncGPUReadbackRequest& r) { error = r.hasError() || r.GetData().size() != 12; });
    Frame();
    EXPECT_FALSE(error);
}

}  // namespace
}  // namespace rendertest
