#include "HotUpdateRuntime.h"

#include "Assembly.h"
#include "RuntimeApi.h"

namespace zantrel {

int32_t HotUpdateRuntime::LoadMetadataForAOTAssembly(std::span<const uint8_t> bytes, int32_t mode) {
    return hotupdate::RuntimeApi::LoadMetadataForAOTAssembly(bytes, mode);
}

std::string HotUpdateRuntime::MetadataCodeName(int32_t code) {
    return std::string(hotupdate::to_string(static_cast<hotupdate::MetadataResult>(code)));
}

void HotUpdateRuntime::LoadAssembly(std::span<const uint8_t> bytes, const std::string& name) {
    hotupdate::Assembly::Load(bytes, name);
}

}  // namespace zantrel
