#include "UI/RawImage.h"

#include "Content/TemplateContext.h"
#include "UI/RectTransform.h"
#include "UI/UiJson.h"

namespace engine {

void RawImage::setTexture(std::shared_ptr<Texture2D> texture) {
    texture_ = std::move(texture);
    SetAllDirty();
}

void RawImage::setUvRect(const Rect& r) {
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    auto rt = rectTransform();
    if (!rt || !texture_) return;
    rt->setAnchorMax(rt->anchorMin());
    rt->setSizeDelta({static_cast<float>(texture_->width()) * uvRect_.width,
                      static_cast<float>(texture_->height()) * uvRect_.height});
}

void RawImage::Deserialize(const runtime::Json& f, TemplateContext& context) {
    Graphic::Deserialize(f, context);
    if (const auto* ref = UiJson::Member(f, "texture")) texture_ = context.AssetRef<Texture2D>(*ref);
    UiJson::Read(f, "uvRect", uvRect_);
    SetAllDirty();
}

}  // namespace engine
