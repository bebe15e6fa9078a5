#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Color.h"
#include "Color32.h"
#include "Content/LoadedAssets.h"
#include "Content/DataAsset.h"
#include "Rect.h"
#include "Render/CowPixels.h"
#include "UI/TextureFormat.h"

namespace engine {

// A picture: a size, a format and 8-bit RGBA pixels (row 0 at the bottom; an RGB24 texture keeps
// alpha 255). Made in code (Texture2D(w, h) or with a format), loaded as a data asset {"type":
// "Texture2D", "width": 64, "height": 64, "color": "#RRGGBBAA"}, read from the screen (ReadPixels)
// or decoded from PNG / JPEG bytes (LoadImage). The screen renderer draws it through Image and
// RawImage. Sides are at most kMaxSize; a larger size throws std::invalid_argument and nothing is
// allocated. There are no mip maps (mipmapCount() is 1). Main thread only.
class Texture2D : public DataAsset {
public:
    static constexpr int kMaxSize = 8192;

    Texture2D();
    Texture2D(int width, int height);  // RGBA32; 0 x 0 is an empty texture
    // A texture of at least 1 x 1 (std::invalid_argument otherwise); mipChain is accepted and ignored.
    Texture2D(int width, int height, TextureFormat format, bool mipChain);
    // An RGBA32 texture of these pixels (width x height of them, else std::invalid_argument), as if
    // made and then loaded with them, sharing them copy-on-write with their other holders (a
    // read-back of the screen) until either side is written.
    Texture2D(int width, int height, std::shared_ptr<const std::vector<Color32>> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int mipmapCount() const { return 1; }
    // Out of range: clamped to the edge; on an empty texture: clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);   // out of range: ignored
    void SetPixels(const std::vector<Color>& colors);  // row by row; a short list fills the rest unchanged
    // Row by row from the bottom; the list must hold width x height colours (std::invalid_argument).
    void SetPixels32(const std::vector<Color32>& colors);
    std::vector<Color32> GetPixels32() const { return pixels_.Get(); }
    void Fill(const Color& color);
    const std::vector<Color32>& pixels() const { return pixels_.Get(); }
    // Changes the size and clears the pixels.
    void Reinitialize(int width, int height);
    void Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    // Pixels are used as they are set; Apply only marks the texture changed for the renderer.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // Counts changes of the pixels (the renderer redraws what shows a changed texture).
    std::uint64_t version() const { return version_; }

    // Copies a rectangle of the active render texture, or of the screen when none is active
    // (drawing the UI first when the screen is not up to date), to (destX, destY) of this texture.
    // Pixel coordinates, origin at the bottom left. Parts outside the source or this texture are
    // clipped; when nothing is left an error is logged and false returned, the texture unchanged.
    bool ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    // The pixels in the texture's format, bottom row first (3 or 4 bytes a pixel).
    std::vector<std::uint8_t> GetRawTextureData() const;
    // Exactly width x height pixels in the texture's format (std::invalid_argument otherwise).
    void LoadRawTextureData(std::span<const std::uint8_t> data);

    // PNG / JPEG files of the pixels, top row first. Empty on failure (logged).
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;
    // Replaces size, format and pixels with a decoded PNG or JPEG (RGBA32 when the PNG has alpha,
    // RGB24 otherwise). Bounded: at most kMaxSize a side and ImageConversion::kMaxDecodedBytes of
    // pixels. A corrupt, unknown or too large image logs an error, returns false and leaves the
    // texture unchanged.
    bool LoadImage(std::span<const std::uint8_t> data);

protected:
    void OnLoad(const runtime::Json& data, const AssetResolver& resolver) override;

private:
    void changed() { ++version_; }

    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA32;
    CowPixels pixels_;
    std::uint64_t version_ = 0;
    LoadedAssets::Registration loaded_{this, LoadedAssetType::Texture,
                                       [this] { return std::int64_t{width_} * height_ * 4; }};
};

}  // namespace engine
