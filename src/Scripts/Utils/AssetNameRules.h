#pragma once

#include <string_view>

namespace zantrel {

// Checks on names that come from servers or stored files before they become paths or URLs.
// Thread-safe.
class AssetNameRules {
public:
    AssetNameRules() = delete;

    // A cache file name as the asset layer makes them: 10 lower-case hex digits and
    // ".bundle", ".csv" or ".manifest".
    static bool IsCacheFileName(std::string_view name);
    // One path component: not empty, not "." or "..", no '/', '\', ':' or control character.
    // For table names (ab_base, ab_diff) and assembly names.
    static bool IsPathComponent(std::string_view name);
};

}  // namespace zantrel
