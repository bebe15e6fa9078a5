#include "SdkCoreEndpoints.h"

#include "Request.h"
#include "SdkRoutes.h"
#include "Server.h"

namespace devserver {

namespace {
constexpr int kUnknownApp = 40400;
constexpr int kPackageMismatch = 31000;
}  // namespace

void RegisterSdkCoreEndpoints(Server& server, SdkCoreSettings settings) {
    SdkRoutes routes(server, settings.signatures);
    auto apps = settings.apps ? settings.apps : SdkAppTable::WithDemoApp();

    routes.Json("GET", "/v2/app/init_info", [apps](const Request& request, const nlohmann::json& params) {
        auto text = [&](const char* key) {
            auto it = params.find(key);
            return it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const std::string appId = text("app_id");
        for (const char* key : {"app_id", "device_category", "package_name"})
            if (text(key).empty()) return SdkReply::Fail(400, SdkRoutes::kBadRequest, std::string("缺少参数 ") + key);
        if (request.Header("app_id") != appId)
            return SdkReply::Fail(400, SdkRoutes::kBadRequest, "请求头 app_id 与参数不一致");
        auto app = apps->Find(appId);
        if (!app) return SdkReply::Fail(404, kUnknownApp, "应用不存在");
        if (text("package_name") != app->packageName)
            return SdkReply::Fail(400, kPackageMismatch, "当前应用包名配置不正确，请检查后台与本地配置是否一致");
        apps->CountInitInfo(appId);
        return SdkReply::Ok(app->initInfo);
    });
}

}  // namespace devserver
