#pragma once

#include "Content/DataAsset.h"

#include <string>
#include <vector>

namespace zantrel {

// Data asset "CompatibilityDLLManifest": the assemblies to load, in load order. A name that is
// not one path component is logged and skipped (the names become asset paths).
class CompatibilityDLLManifest final : public engine::DataAsset {
public:
    static constexpr const char* TypeName = "CompatibilityDLLManifest";

    std::vector<std::string> AotDllNames;
    std::vector<std::string> HotDllNames;

protected:
    void OnLoad(const runtime::Json& data, const engine::AssetResolver& resolver) override;
};

}  // namespace zantrel
