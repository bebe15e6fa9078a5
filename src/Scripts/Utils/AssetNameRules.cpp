#include "Scripts/Utils/AssetNameRules.h"

namespace zantrel {

bool AssetNameRules::IsCacheFileName(std::string_view name) {
    constexpr size_t kHashDigits = 10;
    if (name.size() <= kHashDigits) return false;
    for (size_t i = 0; i < kHashDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const std::string_view ext = name.substr(kHashDigits);
    return ext == ".bundle" || ext == ".csv" || ext == ".manifest";
}

bool AssetNameRules::IsPathComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

}  // namespace zantrel
