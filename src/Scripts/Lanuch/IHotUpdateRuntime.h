#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zantrel {

// What the code-assembly launch tasks ask of the hot-update interpreter. Main thread only.
class IHotUpdateRuntime {
public:
    virtual ~IHotUpdateRuntime() = default;

    // Supplements ahead-of-time metadata from an assembly's bytes: 0 when loaded, another code
    // otherwise (mode 1: superset).
    virtual int32_t LoadMetadataForAOTAssembly(std::span<const uint8_t> bytes, int32_t mode) = 0;
    // The name of a metadata code, for the task detail.
    virtual std::string MetadataCodeName(int32_t code) = 0;
    // Loads a hot-update assembly; throws when it cannot be loaded.
    virtual void LoadAssembly(std::span<const uint8_t> bytes, const std::string& name) = 0;
};

}  // namespace zantrel
