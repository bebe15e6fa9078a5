#include "HotUpdateSeams.h"

#include "Application.h"
#include "Assembly.h"
#include "RuntimeApi.h"

namespace zantrel {

HotUpdateSeams::HotUpdateSeams() {
    loadMetadataForAOTAssembly = [](std::span<const uint8_t> bytes, int32_t mode) {
        return hotupdate::RuntimeApi::LoadMetadataForAOTAssembly(bytes, mode);
    };
    metadataCodeName = [](int32_t code) {
        return std::string(hotupdate::to_string(static_cast<hotupdate::MetadataResult>(code)));
    };
    loadAssembly = [](std::span<const uint8_t> bytes, const std::string& name) {
        hotupdate::Assembly::Load(bytes, name);
    };
    processorCount = [] { return engine::Application::processorCount(); };
}

HotUpdateSeams& HotUpdateSeams::Current() {
    static HotUpdateSeams seams;
    return seams;
}

void HotUpdateSeams::Reset() { Current() = HotUpdateSeams(); }

}  // namespace zantrel
