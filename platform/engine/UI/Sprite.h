#pragma once

#include <memory>

#include "Content/DataAsset.h"
#include "Rect.h"
#include "UI/Texture2D.h"
#include "Vector2.h"
#include "Vector4.h"

namespace engine {

// A rectangle of a texture, as images show it. Made in code (Sprite::Create) or loaded as a data
// asset {"type": "Sprite", "texture": {"$asset": "..."}, "rect": [x, y, w, h], "pivot": [0.5, 0.5],
// "pixelsPerUnit": 100, "border": [left, bottom, right, top]}; without a texture, "rect" alone gives
// the size. The border (texels, default none) is what a sliced Image keeps unstretched at its
// edges. Main thread only.
class Sprite : public DataAsset {
public:
    Sprite();

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Left, bottom, right, top (x, y, z, w), in texels; negative values count as 0.
    Vector4 border() const { return border_; }
    void setBorder(Vector4 border);

protected:
    void OnLoad(const runtime::Json& data, const AssetResolver& resolver) override;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

}  // namespace engine
