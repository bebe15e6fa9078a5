#pragma once

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "ScreenOrientation.h"
#include "UI/IEventTarget.h"
#include "UI/RectOffset.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class LayoutGroup;
class Text;
}  // namespace engine

namespace zantrel {

// The agreement dialog's behaviour: a first page (agree, or go on to refuse) and a second page
// (back, or refuse for good), the first-time or the updated-agreement title and text, and
// portrait or landscape margins and buttons following the screen within a frame. Buttons reach
// it by method name: "OnAgreeAction", "OnDisagreeAcion", "OnGotoSecondViewAction",
// "OnBackToFirstViewAction". Template fields: layoutGroup, firstView, secondView,
// mainTitleLabel, mainContentLabel, updateTitleLabel, updateContentLabel (references),
// portraitList, landscapeList (arrays of references). Main thread.
class SDKUIAgreementMainlandView final : public engine::Behaviour,
                                         public engine::ISerializableComponent,
                                         public engine::IEventTarget {
public:
    void OnAgreeAction();
    void OnDisagreeAcion();
    void OnGotoSecondViewAction();
    void OnBackToFirstViewAction();

    void UpdateTitleAndContentLayout();
    void UpdateAutoOrientation(engine::ScreenOrientation orientation);
    void UpdateLayoutPortrait();
    void UpdateLayoutLandscape();

    bool InvokeEventMethod(std::string_view method, const engine::EventArgument& argument) override;
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    std::shared_ptr<engine::LayoutGroup> layoutGroup;
    engine::RectOffset portraitRectOffset;
    engine::RectOffset landscapeRectOffset;
    std::shared_ptr<engine::GameObject> firstView;
    std::shared_ptr<engine::GameObject> secondView;
    std::shared_ptr<engine::Text> mainTitleLabel;
    std::shared_ptr<engine::Text> mainContentLabel;
    std::shared_ptr<engine::Text> updateTitleLabel;
    std::shared_ptr<engine::Text> updateContentLabel;
    std::vector<std::shared_ptr<engine::GameObject>> portraitList;
    std::vector<std::shared_ptr<engine::GameObject>> landscapeList;
    engine::ScreenOrientation _currentOrientation = engine::ScreenOrientation::Portrait;
    std::function<void()> OnClickAgreeAction;
    std::function<void()> OnClickDisagreeAction;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace zantrel
