#include "SdkAppTable.h"

namespace devserver {

std::shared_ptr<SdkAppTable> SdkAppTable::WithDemoApp() {
    auto table = std::make_shared<SdkAppTable>();
    App demo;
    demo.packageName = kDemoPackage;
    demo.initInfo = {
        {"nppa_enable", true},
        {"provide_user_info_enable", false},
        {"app_auth_item",
         nlohmann::json::array({{{"category", 1}, {"enable", true}, {"minigame_union_enable", false}},
                                {{"category", 2}, {"enable", true}, {"minigame_union_enable", false}},
                                {{"category", 3}, {"enable", true}, {"minigame_union_enable", false}}})},
        {"app_pay_item",
         nlohmann::json::array({{{"category", 3}, {"enable", true}}, {{"category", 4}, {"enable", true}}})},
    };
    table->Put(kDemoAppId, std::move(demo));
    // The demo channel's account apps (development and release): phone and password logins on.
    for (const char* appId : {kAccountDevAppId, kAccountReleaseAppId}) {
        App app;
        app.packageName = kDemoPackage;
        app.initInfo = {
            {"nppa_enable", true},
            {"provide_user_info_enable", false},
            {"app_auth_item",
             nlohmann::json::array({{{"category", 9}, {"enable", true}, {"minigame_union_enable", false}},
                                    {{"category", 15}, {"enable", true}, {"minigame_union_enable", false}}})},
            {"app_pay_item",
             nlohmann::json::array({{{"category", 3}, {"enable", true}}, {{"category", 4}, {"enable", true}}})},
        };
        table->Put(appId, std::move(app));
    }
    return table;
}

void SdkAppTable::Put(const std::string& appId, App app) {
    std::lock_guard lock(mutex_);
    apps_[appId] = std::move(app);
}

bool SdkAppTable::SetAuthItems(const std::string& appId, nlohmann::json items) {
    std::lock_guard lock(mutex_);
    auto it = apps_.find(appId);
    if (it == apps_.end()) return false;
    it->second.initInfo["app_auth_item"] = std::move(items);
    return true;
}

std::optional<SdkAppTable::App> SdkAppTable::Find(const std::string& appId) const {
    std::lock_guard lock(mutex_);
    auto it = apps_.find(appId);
    if (it == apps_.end()) return std::nullopt;
    return it->second;
}

void SdkAppTable::CountInitInfo(const std::string& appId) {
    std::lock_guard lock(mutex_);
    ++initInfoCounts_[appId];
}

int SdkAppTable::InitInfoCount(const std::string& appId) const {
    std::lock_guard lock(mutex_);
    auto it = initInfoCounts_.find(appId);
    return it == initInfoCounts_.end() ? 0 : it->second;
}

}  // namespace devserver
