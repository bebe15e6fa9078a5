#pragma once

#include <memory>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

namespace engine {
class Text;
}

namespace zantrel::perfanalyzer {

// One value label of a chart's ruler; its text is written only when the value changes.
// Template fields: txtRule. Main thread only.
class DrawRulerBox final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::shared_ptr<engine::Text> txtRule;

    void SetValue(int value);
    void HideTxt();
    int nowValue() const { return nowValue_; }
    bool isHide() const { return isHide_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

private:
    bool isHide_ = false;
    int nowValue_ = -1;
};

}  // namespace zantrel::perfanalyzer
