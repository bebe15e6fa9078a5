#include "Agreement/InnerDataStorage.h"

#include "Agreement/PrivacyLogger.h"
#include "Format.h"
#include "PlayerPrefs.h"

#include <memory>

namespace zantrel {

namespace {

std::unique_ptr<InnerDataStorage>& Instance() {
    static std::unique_ptr<InnerDataStorage> instance;
    return instance;
}

}  // namespace

InnerDataStorage& InnerDataStorage::Service() {
    auto& instance = Instance();
    if (!instance) instance = std::make_unique<InnerDataStorage>();
    return *instance;
}

void InnerDataStorage::ResetService() { Instance().reset(); }

void InnerDataStorage::UpdateInfo(const std::string& appId, const std::string& channel) {
    AppId = appId;
    Channel = channel;
    isInfoUpdated = true;
}

std::string InnerDataStorage::StoreKey(const std::string& key) const { return key + "_" + Channel + "_" + AppId; }

bool InnerDataStorage::HasKey(const std::string& key) const { return engine::PlayerPrefs::HasKey(StoreKey(key)); }

void InnerDataStorage::DeleteKey(const std::string& key) { engine::PlayerPrefs::DeleteKey(StoreKey(key)); }

std::string InnerDataStorage::ReadText(const std::string& key) const {
    return engine::PlayerPrefs::GetString(StoreKey(key));
}

void InnerDataStorage::WriteText(const std::string& key, const std::string& text) {
    engine::PlayerPrefs::SetString(StoreKey(key), text);
    engine::PlayerPrefs::Save();
}

void InnerDataStorage::ReportSetFailure(const std::string& reason) {
    PrivacyLogger::Error(runtime::Format("存储失败 - {0}", reason));
}

}  // namespace zantrel
