#include "Scripts/Utils/CompatibilityDLLManifest.h"

#include "Scripts/Utils/AssetNameRules.h"

#include "Debug.h"

#include <stdexcept>

namespace zantrel {
namespace {

std::vector<std::string> ReadNames(const runtime::Json& data, const char* member) {
    std::vector<std::string> out;
    auto it = data.find(member);
    if (it == data.end() || it->is_null()) return out;
    if (!it->is_array()) throw std::invalid_argument(std::string(member) + " is not an array");
    for (const auto& v : *it) {
        if (!v.is_string()) throw std::invalid_argument(std::string(member) + " holds a non-text entry");
        auto name = v.get<std::string>();
        if (AssetNameRules::IsPathComponent(name))
            out.push_back(std::move(name));
        else
            engine::Debug::LogError("[CompatibilityDLLManifest] 非法程序集名已跳过: " + name);
    }
    return out;
}

}  // namespace

void CompatibilityDLLManifest::OnLoad(const runtime::Json& data, const engine::AssetResolver&) {
    AotDllNames = ReadNames(data, "AotDllNames");
    HotDllNames = ReadNames(data, "HotDllNames");
}

}  // namespace zantrel
