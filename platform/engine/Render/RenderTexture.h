#pragma once

#include <memory>
#include <vector>

#include "Color32.h"
#include "Render/CowPixels.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 };

// A picture the screen can be copied into (ScreenCapture) and read back from (ReadPixels while it
// is active, AsyncGPUReadback). Pixels are RGBA8, row 0 at the bottom. Released textures hold no
// pixels and count as gone for read-backs. Sides are 1 .. 8192 (std::invalid_argument otherwise).
// The pixels are shared copy-on-write (CowPixels) with the screen they were captured from and with
// read-backs, so a capture and its read-back copy nothing until one side is written; a created
// texture's clear pixels are only made when first used. Main thread only.
class RenderTexture {
public:
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32);

    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBuffer = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    // Releases the texture (none: nothing).
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    // What ReadPixels reads from; none: the screen.
    static std::shared_ptr<RenderTexture> active();
    static void setActive(std::shared_ptr<RenderTexture> texture);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    bool IsCreated() const { return created_; }
    // Makes the pixels (clear) when released or not yet made.
    bool Create();
    void Release();

    const std::vector<Color32>& pixels() const;
    std::vector<Color32>& pixels();
    // The pixels as they are now, for a read-back: later writes to this texture do not change them.
    std::shared_ptr<const std::vector<Color32>> SharePixels() const;
    // Creates the texture with these pixels (width x height of them, else std::invalid_argument),
    // shared until either side is written.
    void SetSharedPixels(const CowPixels& pixels);

private:
    int width_;
    int height_;
    int depth_;
    RenderTextureFormat format_;
    void MakePixels() const;

    bool created_ = false;
    mutable bool clearPending_ = false;  // created; its clear pixels are not made yet
    mutable CowPixels pixels_;
};

}  // namespace engine
