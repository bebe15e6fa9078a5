/*
 * Keeps an off-screen picture whose pixels are made lazily and shared copy-on-write. Create only
 * marks a clear as pending, and the pixel accessors call MakePixels to carry it out before they
 * hand anything out. SetSharedPixels adopts existing pixels and cancels that clear, while Release
 * drops both. One process-wide slot holds the active texture.
 */
#include "Render/RenderTexture.h"

#include <stdexcept>
#include <string>

#include "UI/Texture2D.h"

namespace engine {

namespace {

// The slot owns a reference, so an active texture stays alive even when its other holders let go.
std::shared_ptr<RenderTexture>& Active() {
    static std::shared_ptr<RenderTexture> active;
    return active;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(width), height_(height), depth_(depth), format_(format) {
    if (width < 1 || height < 1 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize) {
        throw std::invalid_argument("render texture size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is out of range");
    }
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBuffer,
                                                           RenderTextureFormat format) {
    // Each call makes a new object; there is no pool to return it to.
    auto rt = std::make_shared<RenderTexture>(width, height, depthBuffer, format);
    rt->Create();
    return rt;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    // Only this texture is deactivated; another active one stays. Other holders keep a released
    // object, which Create can bring back with clear pixels.
    if (Active() == texture) Active().reset();
    texture->Release();
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return Active(); }

void RenderTexture::setActive(std::shared_ptr<RenderTexture> texture) {
    // Gives a released texture clear pixels to read; one already created keeps its contents.
    if (texture) texture->Create();
    Active() = std::move(texture);
}

void RenderTexture::MakePixels() const {
    if (!clearPending_) return;
    clearPending_ = false;
    pixels_ = CowPixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{0, 0, 0, 0});
}

const std::vector<Color32>& RenderTexture::pixels() const {
    MakePixels();
    return pixels_.Get();
}

// Overload resolution picks this one on any non-const object, even for reading, and Mutable() may
// then copy shared pixels.
std::vector<Color32>& RenderTexture::pixels() {
    MakePixels();
    return pixels_.Mutable();
}

std::shared_ptr<const std::vector<Color32>> RenderTexture::SharePixels() const {
    // A pending clear must be carried out first, or the snapshot would lack the clear pixels.
    MakePixels();
    return pixels_.Snapshot();
}

void RenderTexture::SetSharedPixels(const CowPixels& pixels) {
    // Checked before any member changes, so a rejected call leaves the texture as it was.
    if (pixels.Get().size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        throw std::invalid_argument(std::to_string(pixels.Get().size()) + " pixels for a render texture of " +
                                    std::to_string(width_) + " x " + std::to_string(height_));
    }
    created_ = true;
    // Otherwise the next access would replace the adopted pixels with clear ones.
    clearPending_ = false;
    pixels_ = pixels;
}

bool RenderTexture::Create() {
    if (!created_) {
        created_ = true;
        clearPending_ = true;
    }
    return true;
}

void RenderTexture::Release() {
    created_ = false;
    // Keeps a later access from allocating pixels for a released texture.
    clearPending_ = false;
    pixels_ = CowPixels();
}

}  // namespace engine
