#include "NativePlatformKit/IPlatformServiceKit.h"

#include "PlayerPrefs.h"

namespace zantrel {

void IPlatformServiceKit::StorageSet(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
    engine::PlayerPrefs::Save();
}

std::optional<std::string> IPlatformServiceKit::StorageGet(const std::string& key,
                                                           std::optional<std::string> defaultValue) {
    std::string text = engine::PlayerPrefs::GetString(key);
    if (text.empty()) return defaultValue;
    return text;
}

bool IPlatformServiceKit::StorageHasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }

void IPlatformServiceKit::StorageDeleteKey(const std::string& key) { engine::PlayerPrefs::DeleteKey(key); }

}  // namespace zantrel
