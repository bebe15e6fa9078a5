#include "Input/InputBinding.h"

#include <stdexcept>

#include "Utf.h"

namespace engine {

namespace {

bool SharesGroup(std::string_view a, std::string_view b) {
    auto next = [](std::string_view& s) {
        std::size_t semi = s.find(';');
        std::string_view part = s.substr(0, semi);
        s = semi == std::string_view::npos ? std::string_view{} : s.substr(semi + 1);
        return part;
    };
    std::string_view restA = a;
    while (!restA.empty()) {
        std::string_view ga = next(restA);
        std::string_view restB = b;
        while (!restB.empty()) {
            if (!ga.empty() && runtime::EqualsIgnoreCaseAscii(ga, next(restB))) return true;
        }
    }
    return false;
}

std::string StringField(const runtime::Json& json, const char* key) {
    if (!json.contains(key) || json[key].is_null()) return {};
    if (!json[key].is_string())
        throw std::invalid_argument(std::string("binding field \"") + key + "\" is not a string");
    return json[key].get<std::string>();
}

bool BoolField(const runtime::Json& json, const char* key) {
    if (!json.contains(key) || json[key].is_null()) return false;
    if (!json[key].is_boolean())
        throw std::invalid_argument(std::string("binding field \"") + key + "\" is not a boolean");
    return json[key].get<bool>();
}

}  // namespace

bool InputBinding::Matches(const InputBinding& mask) const {
    if (!mask.path.empty() && !runtime::EqualsIgnoreCaseAscii(mask.path, effectivePath())) return false;
    if (!mask.groups.empty() && !SharesGroup(mask.groups, groups)) return false;
    if (!mask.action.empty() && !runtime::EqualsIgnoreCaseAscii(mask.action, action)) return false;
    if (!mask.id.empty() && !runtime::EqualsIgnoreCaseAscii(mask.id, id)) return false;
    if (!mask.name.empty() && !runtime::EqualsIgnoreCaseAscii(mask.name, name)) return false;
    return true;
}

InputBinding InputBinding::MaskByGroup(std::string group) {
    InputBinding mask;
    mask.groups = std::move(group);
    return mask;
}

InputBinding InputBinding::FromJson(const runtime::Json& json) {
    if (!json.is_object()) throw std::invalid_argument("a binding is not an object");
    InputBinding b;
    b.name = StringField(json, "name");
    b.id = StringField(json, "id");
    b.path = StringField(json, "path");
    b.interactions = StringField(json, "interactions");
    b.processors = StringField(json, "processors");
    b.groups = StringField(json, "groups");
    b.action = StringField(json, "action");
    b.isComposite = BoolField(json, "isComposite");
    b.isPartOfComposite = BoolField(json, "isPartOfComposite");
    return b;
}

runtime::Json InputBinding::ToJson() const {
    return runtime::Json{{"name", name},
                         {"id", id},
                         {"path", path},
                         {"interactions", interactions},
                         {"processors", processors},
                         {"groups", groups},
                         {"action", action},
                         {"isComposite", isComposite},
                         {"isPartOfComposite", isPartOfComposite}};
}

}  // namespace engine
