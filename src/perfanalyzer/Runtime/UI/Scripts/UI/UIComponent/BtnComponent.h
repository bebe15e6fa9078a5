#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "UI/BaseEventData.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace zantrel::perfanalyzer {

// A console button with press, release and click observers, fed by pointer entries on its own
// object (a click is every release that ends a press on it, wherever the pointer is then).
// Template fields: TxtName. Main thread only.
class BtnComponent final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::shared_ptr<engine::Text> TxtName;

    void Init();
    void AddOnClick(std::function<void()> callBack);
    void AddOnDownUp(std::function<void(bool)> callBack);
    void SetName(const std::string& name);
    // Forgets the observers; the pointer entries stay and then find none.
    void Clear();

    void OnDownCallBack(engine::BaseEventData& eventData);
    void OnUpCallBack(engine::BaseEventData& eventData);

    bool isInit() const { return isInit_; }
    const std::shared_ptr<engine::Button>& btn() const { return btn_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

protected:
    void OnDestroy() override { Clear(); }

private:
    std::shared_ptr<engine::Button> btn_;
    std::function<void()> onClick_;
    std::function<void(bool)> onDownUp_;
    bool isInit_ = false;
};

}  // namespace zantrel::perfanalyzer
