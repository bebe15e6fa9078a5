#include "RuntimeApi.h"

#include <algorithm>
#include <mutex>

#include "Abi.h"
#include "AotDescriptor.h"

namespace hotupdate {

namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> loaded;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

std::string_view to_string(MetadataResult result) {
    switch (result) {
        case MetadataResult::Ok:
            return "Ok";
        case MetadataResult::NotADescriptor:
            return "NotADescriptor";
        case MetadataResult::AbiMismatch:
            return "AbiMismatch";
        case MetadataResult::UnsupportedVersion:
            return "UnsupportedVersion";
        case MetadataResult::InvalidMode:
            return "InvalidMode";
    }
    return "Unknown";
}

int32_t RuntimeApi::LoadMetadataForAOTAssembly(std::span<const uint8_t> bytes, int32_t mode) {
    if (mode != static_cast<int32_t>(MetadataMode::Exact) && mode != static_cast<int32_t>(MetadataMode::Superset)) {
        return static_cast<int32_t>(MetadataResult::InvalidMode);
    }
    return static_cast<int32_t>(LoadMetadataForAOTAssembly(bytes, static_cast<MetadataMode>(mode)));
}

MetadataResult RuntimeApi::LoadMetadataForAOTAssembly(std::span<const uint8_t> bytes, MetadataMode mode) {
    if (mode != MetadataMode::Exact && mode != MetadataMode::Superset) return MetadataResult::InvalidMode;
    AotDescriptor::Problem problem = AotDescriptor::Problem::None;
    auto descriptor = AotDescriptor::Parse(bytes, &problem);
    if (!descriptor) {
        return problem == AotDescriptor::Problem::UnsupportedVersion ? MetadataResult::UnsupportedVersion
                                                                     : MetadataResult::NotADescriptor;
    }
    if (descriptor->abi != Abi::Current()) return MetadataResult::AbiMismatch;
    std::lock_guard lock(S().mutex);
    auto& loaded = S().loaded;
    if (std::find(loaded.begin(), loaded.end(), descriptor->assembly) == loaded.end())
        loaded.push_back(descriptor->assembly);
    return MetadataResult::Ok;
}

std::vector<std::string> RuntimeApi::LoadedMetadata() {
    std::lock_guard lock(S().mutex);
    return S().loaded;
}

void RuntimeApi::ResetForTests() {
    std::lock_guard lock(S().mutex);
    S().loaded.clear();
}

}  // namespace hotupdate
