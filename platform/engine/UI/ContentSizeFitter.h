#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "UI/ILayoutSelfController.h"

namespace engine {

// Sizes its own rectangle to the min or preferred layout size of its object (a scroll view's
// content, a toast growing with its text), per axis. Template fields: horizontalFit, verticalFit
// ("Unconstrained", "MinSize", "PreferredSize").
class ContentSizeFitter : public Behaviour, public ILayoutSelfController, public ISerializableComponent {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    // A change counts as a change of the scene (SceneRevision), so the UI step lays out again.
    FitMode horizontalFit() const { return horizontalFit_; }
    void setHorizontalFit(FitMode mode);
    FitMode verticalFit() const { return verticalFit_; }
    void setVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override { fit(0); }
    void SetLayoutVertical() override { fit(1); }
    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

private:
    void fit(int axis);

    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
