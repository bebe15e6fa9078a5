#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

// The apps the SDK servers know: package name and the app configuration "/v2/app/init_info"
// answers. Tests change it while the server runs. Thread-safe.
class SdkAppTable {
public:
    struct App {
        std::string packageName;
        nlohmann::json initInfo = nlohmann::json::object();
    };

    static constexpr const char* kDemoAppId = "grintax-demo";
    static constexpr const char* kDemoPackage = "com.grintax.client";
    static constexpr const char* kAccountDevAppId = "1001";
    static constexpr const char* kAccountReleaseAppId = "1000000001";

    // The demo app (every login and payment option on) and the two account apps of the demo
    // channel (phone and password logins on).
    static std::shared_ptr<SdkAppTable> WithDemoApp();

    void Put(const std::string& appId, App app);
    std::optional<App> Find(const std::string& appId) const;
    // Replaces the app's login options ("app_auth_item"); false for an unknown app.
    bool SetAuthItems(const std::string& appId, nlohmann::json items);
    // Counts the init_info answers per app.
    void CountInitInfo(const std::string& appId);
    int InitInfoCount(const std::string& appId) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, App> apps_;
    std::map<std::string, int> initInfoCounts_;
};

}  // namespace devserver
