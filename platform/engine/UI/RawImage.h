#pragma once

#include <memory>

#include "Rect.h"
#include "UI/Graphic.h"
#include "UI/Texture2D.h"

namespace engine {

// A texture drawn over the rectangle (screenshots, QR codes, remote pictures). uvRect picks the
// part of the texture. Template fields: texture ({"$asset": ...}), uvRect, and Graphic's.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    const void* textureKey() const override { return texture_.get(); }
    void setTexture(std::shared_ptr<Texture2D> texture);
    const Rect& uvRect() const { return uvRect_; }
    void setUvRect(const Rect& r);
    // Sizes the rectangle to the texture's part.
    void SetNativeSize();

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

private:
    std::shared_ptr<Texture2D> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
