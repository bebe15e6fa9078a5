#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Glyphs of one font file rasterised with FreeType and kept by (character, pixel size, bold,
// italic). Bold and italic are made from the regular outlines (emboldened, slanted). Main thread only.
class GlyphCache {
public:
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;  // from the pen position to the bitmap's left edge
        int top = 0;   // from the baseline up to the bitmap's top row
        float advance = 0.0f;
        std::vector<std::uint8_t> coverage;  // rows top first, width bytes each
    };

    GlyphCache();
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Opens the font (a .ttc gives its first face); false with the reason in error() when it cannot.
    bool Open(const std::string& path);
    bool isOpen() const;
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // Share of the em above the baseline (the rest is below).
    float ascentShare() const { return ascentShare_; }
    // none when the font is not open or the glyph cannot be made. widthSixteenths (1 .. 16)
    // narrows the glyph horizontally to that many sixteenths of its width (16: as designed).
    const Bitmap* Get(char32_t character, int pixelSize, bool bold, bool italic, int widthSixteenths = 16);

    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }
    void ResetCounters() { hits_ = misses_ = 0; }
    std::size_t size() const { return glyphs_.size(); }

private:
    struct Face;
    std::unique_ptr<Face> face_;
    std::string path_;
    std::string error_;
    float ascentShare_ = 0.8f;
    std::unordered_map<std::uint64_t, std::unique_ptr<Bitmap>> glyphs_;
    std::uint64_t hits_ = 0;
    std::uint64_t misses_ = 0;
};

}  // namespace engine
