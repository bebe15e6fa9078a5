#pragma once

#include "IHotUpdateRuntime.h"

namespace zantrel {

// The real interpreter (hotupdate::RuntimeApi and hotupdate::Assembly).
class HotUpdateRuntime : public IHotUpdateRuntime {
public:
    int32_t LoadMetadataForAOTAssembly(std::span<const uint8_t> bytes, int32_t mode) override;
    std::string MetadataCodeName(int32_t code) override;
    void LoadAssembly(std::span<const uint8_t> bytes, const std::string& name) override;
};

}  // namespace zantrel
