#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "SceneRevision.h"
#include "UI/ILayoutElement.h"
#include "UI/ILayoutIgnorer.h"

namespace engine {

// Overrides the layout sizes of its object (priority 1, above texts and images); -1 leaves a size
// to the others. Template fields: ignoreLayout, minWidth, minHeight, preferredWidth,
// preferredHeight, flexibleWidth, flexibleHeight, layoutPriority.
class LayoutElement : public Behaviour, public ILayoutElement, public ILayoutIgnorer, public ISerializableComponent {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void setIgnoreLayout(bool v) { Assign(ignoreLayout_, v); }
    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }
    void setMinWidth(float v) { Assign(minWidth_, v); }
    void setPreferredWidth(float v) { Assign(preferredWidth_, v); }
    void setFlexibleWidth(float v) { Assign(flexibleWidth_, v); }
    void setMinHeight(float v) { Assign(minHeight_, v); }
    void setPreferredHeight(float v) { Assign(preferredHeight_, v); }
    void setFlexibleHeight(float v) { Assign(flexibleHeight_, v); }
    void setLayoutPriority(int v) { Assign(layoutPriority_, v); }

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

private:
    // A change counts as a change of the scene (SceneRevision), so the UI step lays out again.
    template <class T>
    static void Assign(T& field, T value) {
        if (field == value) return;
        field = value;
        SceneRevision::Bump();
    }
    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f, preferredWidth_ = -1.0f, flexibleWidth_ = -1.0f;
    float minHeight_ = -1.0f, preferredHeight_ = -1.0f, flexibleHeight_ = -1.0f;
    int layoutPriority_ = 1;
};

}  // namespace engine
