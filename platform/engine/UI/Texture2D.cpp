#include "UI/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Debug.h"
#include "Render/ImageConversion.h"
#include "Render/RenderTexture.h"
#include "Render/ScreenRenderer.h"
#include "UI/UiJson.h"

namespace engine {

namespace {

std::size_t PixelCount(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

void CheckSize(int width, int height, int minimum) {
    if (width < minimum || height < minimum || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
        throw std::invalid_argument("texture size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is out of range (" + std::to_string(minimum) + " to " +
                                    std::to_string(Texture2D::kMaxSize) + " a side)");
    }
}

}  // namespace

Texture2D::Texture2D() = default;

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) {
    CheckSize(width, height, 1);
    Reinitialize(width, height, format, mipChain);
}

Texture2D::Texture2D(int width, int height, std::shared_ptr<const std::vector<Color32>> pixels) {
    CheckSize(width, height, 1);
    if (!pixels || pixels->size() != PixelCount(width, height)) {
        throw std::invalid_argument(std::to_string(pixels ? pixels->size() : 0) + " pixels for a texture of " +
                                    std::to_string(width) + " x " + std::to_string(height));
    }
    width_ = width;
    height_ = height;
    format_ = TextureFormat::RGBA32;
    pixels_ = CowPixels(std::move(pixels));
    changed();  // made
    changed();  // and loaded
}

void Texture2D::Reinitialize(int width, int height) { Reinitialize(width, height, format_, false); }

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool) {
    CheckSize(width, height, 0);
    width_ = width;
    height_ = height;
    format_ = format;
    const std::uint8_t alpha = format == TextureFormat::RGB24 ? 255 : 0;
    pixels_ = CowPixels(PixelCount(width_, height_), Color32{0, 0, 0, alpha});
    changed();
}

Color Texture2D::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_.Get()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Color32 c = color;
    if (format_ == TextureFormat::RGB24) c.a = 255;
    pixels_.Mutable()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
    changed();
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    auto& pixels = pixels_.Mutable();
    std::size_t n = std::min(colors.size(), pixels.size());
    for (std::size_t i = 0; i < n; ++i) {
        pixels[i] = colors[i];
        if (format_ == TextureFormat::RGB24) pixels[i].a = 255;
    }
    changed();
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != pixels_.Get().size()) {
        throw std::invalid_argument("SetPixels32: " + std::to_string(colors.size()) + " colours for a texture of " +
                                    std::to_string(pixels_.Get().size()) + " pixels");
    }
    auto& pixels = pixels_.Mutable();
    pixels = colors;
    if (format_ == TextureFormat::RGB24) {
        for (auto& p : pixels) p.a = 255;
    }
    changed();
}

void Texture2D::Fill(const Color& color) {
    Color32 c = color;
    if (format_ == TextureFormat::RGB24) c.a = 255;
    auto& pixels = pixels_.Mutable();
    std::fill(pixels.begin(), pixels.end(), c);
    changed();
}

void Texture2D::Apply(bool, bool) { changed(); }

bool Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
    const Color32* src = nullptr;
    int sw = 0, sh = 0;
    auto active = RenderTexture::active();
    if (active) {
        src = active->pixels().data();
        sw = active->width();
        sh = active->height();
    } else {
        ScreenRenderer::EnsureUpToDate();
        const auto& fb = ScreenRenderer::framebuffer();
        src = fb.pixels().data();
        sw = fb.width();
        sh = fb.height();
    }
    // Whole pixels of the rectangle that lie in the source, then in this texture.
    int x0 = static_cast<int>(std::lround(source.x)), y0 = static_cast<int>(std::lround(source.y));
    int x1 = x0 + static_cast<int>(std::lround(source.width)), y1 = y0 + static_cast<int>(std::lround(source.height));
    int dx = destX, dy = destY;
    if (x0 < 0) {
        dx -= x0;
        x0 = 0;
    }
    if (y0 < 0) {
        dy -= y0;
        y0 = 0;
    }
    x1 = std::min(x1, sw);
    y1 = std::min(y1, sh);
    if (dx < 0) {
        x0 -= dx;
        dx = 0;
    }
    if (dy < 0) {
        y0 -= dy;
        dy = 0;
    }
    x1 = std::min(x1, x0 + (width_ - dx));
    y1 = std::min(y1, y0 + (height_ - dy));
    if (x1 <= x0 || y1 <= y0 || !src) {
        Debug::LogErrorFormat(
            "ReadPixels: the rectangle ({}, {}, {}, {}) at ({}, {}) reads nothing of the {} x {} source into the {} x "
            "{} texture",
            source.x, source.y, source.width, source.height, destX, destY, sw, sh, width_, height_);
        return false;
    }
    Color32* const pixels = pixels_.Mutable().data();
    for (int y = y0; y < y1; ++y) {
        const Color32* row = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(sw);
        Color32* out = pixels + static_cast<std::size_t>(dy + (y - y0)) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(dx);
        std::copy(row + x0, row + x1, out);
        if (format_ == TextureFormat::RGB24) {
            for (int i = 0; i < x1 - x0; ++i) out[i].a = 255;
        }
    }
    changed();
    return true;
}

std::vector<std::uint8_t> Texture2D::GetRawTextureData() const {
    const int bpp = BytesPerPixel(format_);
    std::vector<std::uint8_t> out(pixels_.Get().size() * static_cast<std::size_t>(bpp));
    std::uint8_t* o = out.data();
    for (const Color32& p : pixels_.Get()) {
        *o++ = p.r;
        *o++ = p.g;
        *o++ = p.b;
        if (bpp == 4) *o++ = p.a;
    }
    return out;
}

void Texture2D::LoadRawTextureData(std::span<const std::uint8_t> data) {
    const int bpp = BytesPerPixel(format_);
    if (data.size() != pixels_.Get().size() * static_cast<std::size_t>(bpp)) {
        throw std::invalid_argument("LoadRawTextureData: " + std::to_string(data.size()) + " bytes for a " +
                                    std::to_string(width_) + " x " + std::to_string(height_) + " " +
                                    std::string(to_string(format_)) + " texture");
    }
    const std::uint8_t* in = data.data();
    for (Color32& p : pixels_.Mutable()) {
        p.r = in[0];
        p.g = in[1];
        p.b = in[2];
        p.a = bpp == 4 ? in[3] : 255;
        in += bpp;
    }
    changed();
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const { return ImageConversion::EncodeToPNG(*this); }

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    return ImageConversion::EncodeToJPG(*this, quality);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> data) {
    std::string error;
    auto decoded = ImageConversion::Decode(data, &error);
    if (!decoded) {
        Debug::LogErrorFormat("LoadImage: {}", error);
        return false;
    }
    Reinitialize(decoded->width, decoded->height, decoded->format, false);
    LoadRawTextureData(decoded->pixels);
    return true;
}

void Texture2D::OnLoad(const runtime::Json& data, const AssetResolver&) {
    int w = 0, h = 0;
    UiJson::Read(data, "width", w);
    UiJson::Read(data, "height", h);
    if (w < 0 || h < 0) throw std::invalid_argument("a texture size is negative");
    Reinitialize(w, h);
    Color fill = Color::white();
    UiJson::Read(data, "color", fill);
    Fill(fill);
}

}  // namespace engine
