#pragma once

#include <string>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

namespace zantrel::perfanalyzer {

// The behaviour on a console page's holder object; each page has a holder class derived from it
// with the page's template references. A page finds its holder by its own class name, which the
// holder object bears (Key).
class ConsoleUI : public engine::Behaviour, public engine::ISerializableComponent {
public:
    // The key when set, else the holder object's name (then kept as the key).
    const std::string& Key();

    void Deserialize(const runtime::Json&, engine::TemplateContext&) override {}

private:
    std::string key_;
};

}  // namespace zantrel::perfanalyzer
