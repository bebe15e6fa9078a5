#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "UI/BaseEventData.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace zantrel::perfanalyzer {

// A console check box: a click tells the observer, which decides the state (SetCheckState); the
// box does not tick itself. Template fields: TxtInfo, CheckBox (the check mark). Main thread only.
class BtnCheck final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::shared_ptr<engine::Text> TxtInfo;
    std::shared_ptr<engine::GameObject> CheckBox;

    void Init();
    void AddClickCallBack(std::function<void()> callBack);
    void SetCheckState(bool isTrue);
    void SetInfo(const std::string& info);
    // Back to bare: no observer, no pointer entry, no ray-cast target.
    void Clear();
    void OnDownCallBack(engine::BaseEventData& eventData);

    bool IsCheck() const { return isCheck_; }
    bool isInit() const { return isInit_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

private:
    std::function<void()> onCheck_;
    bool isCheck_ = false;
    bool isInit_ = false;
};

}  // namespace zantrel::perfanalyzer
