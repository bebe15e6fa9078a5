#pragma once

#include <memory>
#include <string>

#include "Behaviour.h"
#include "Color.h"
#include "Content/ISerializableComponent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace zantrel::perfanalyzer {

// One legend entry of a chart: a coloured mark and a title. Template fields: txtTitle, titleImg.
class DrawTitleBox final : public engine::Behaviour, public engine::ISerializableComponent {
public:
    std::shared_ptr<engine::Text> txtTitle;
    std::shared_ptr<engine::Image> titleImg;

    void SetInfo(const std::string& info, const engine::Color& color);
    const engine::Color& UseColor() const { return useColor_; }

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

private:
    engine::Color useColor_ = engine::Color::white();
};

}  // namespace zantrel::perfanalyzer
