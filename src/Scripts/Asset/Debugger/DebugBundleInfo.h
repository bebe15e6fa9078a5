#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zantrel {

// One open bundle in a debug report.
struct DebugBundleInfo {
    uint32_t idx = 0;                           // from 1, in report order
    std::string bundleName;                     // the name recorded inside the bundle
    std::string bundleSha1Name;                 // its cache file name
    std::vector<std::string> referenceBundles;  // its dependencies in the bundle manifest

    friend bool operator==(const DebugBundleInfo&, const DebugBundleInfo&) = default;
};

}  // namespace zantrel
