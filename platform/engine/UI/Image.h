#pragma once

#include <memory>

#include "UI/Graphic.h"
#include "UI/ILayoutElement.h"
#include "UI/Sprite.h"

namespace engine {

// A sprite drawn over the rectangle. Filled images with a horizontal or vertical fill draw the
// filled part only; other kinds draw the whole rectangle. Layout sizes: the sprite's size.
// Template fields: sprite ({"$asset": ...}), type, preserveAspect, fillCenter, fillMethod,
// fillAmount, fillClockwise, fillOrigin, alphaHitTestMinimumThreshold, and Graphic's.
class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    const void* textureKey() const override;
    void setOverrideSprite(std::shared_ptr<Sprite> sprite);
    Type type() const { return type_; }
    void setType(Type t);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);  // clamped to 0..1
    // These mark the mesh dirty (a change of what the image shows) when the value changes.
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool value);
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int value);
    bool fillCenter() const { return fillCenter_; }
    void setFillCenter(bool value);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool value);
    float alphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold_; }
    void setAlphaHitTestMinimumThreshold(float value);

    // Sizes the rectangle to the sprite.
    void SetNativeSize();

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    bool fillCenter_ = true;
    bool preserveAspect_ = false;
    float alphaHitTestMinimumThreshold_ = 0.0f;
};

}  // namespace engine
