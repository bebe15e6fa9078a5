#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

namespace engine {
class Text;
}

namespace zantrel::perfanalyzer {

// One row of the network page's tables: a message sign with its count, total and largest size.
// Template fields: TxtName, TxtAllByte, TxtByte, TxtCount.
class NetworkMessageBox final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::shared_ptr<engine::Text> TxtName;
    std::shared_ptr<engine::Text> TxtAllByte;
    std::shared_ptr<engine::Text> TxtByte;
    std::shared_ptr<engine::Text> TxtCount;

    void SetInfo(const std::string& name, std::uint16_t count, float allByte, float maxByte);
    void Clear();
    std::string Name() const;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
};

}  // namespace zantrel::perfanalyzer
