#include "Configuration/InternalConfiguration.h"

#include "Application.h"
#include "Configuration/GetAppServerConfigRequest.h"
#include "Configuration/TSDKConfigUpdateTimer.h"
#include "GameObject.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Network/ServiceApiHosts.h"
#include "NotificationCenter/NotificationCenter.h"
#include "NotificationCenter/NotificationSdkKeys.h"

#include <fmt/format.h>

namespace zantrel {

InternalConfiguration::InternalConfiguration(std::shared_ptr<TolvaConfiguration> base) : Base(std::move(base)) {}

std::string InternalConfiguration::Identifier() const { return ServiceIdentifier::Configuration; }

std::string InternalConfiguration::ServiceApiBaseURL() const {
    return ServiceApiHosts::Get(Base->Target, Base->Environment);
}

bool InternalConfiguration::IsUpdated() const {
    std::lock_guard lock(mutex_);
    return isUpdated_;
}

std::shared_ptr<const AppServerConfig> InternalConfiguration::ServerConfig() const {
    std::lock_guard lock(mutex_);
    return serverConfig_;
}

void InternalConfiguration::Store(std::shared_ptr<const AppServerConfig> config) {
    std::lock_guard lock(mutex_);
    serverConfig_ = std::move(config);
    isUpdated_ = true;
}

void InternalConfiguration::Setup() {
    std::weak_ptr<InternalConfiguration> weak = weak_from_this();
    NotificationCenter::Default().AddObserver(this, NotificationSdkKeys::Initialize, [weak] {
        if (auto self = weak.lock()) self->OnAllSdkInitHandler();
    });
    Logger::Info("配置模块初始化成功");
}

void InternalConfiguration::OnAllSdkInitHandler() {
    FetchServerConfig();
    if (!engine::Application::isPlaying()) {
        Logger::Warning("引擎未运行，应用配置不会定时刷新");
        return;
    }
    timerObject_ = engine::GameObject::Create("[TolvaSdkTimer]");
    auto timer = timerObject_->AddComponent<TSDKConfigUpdateTimer>();
    timer->Configuration = weak_from_this();
}

void InternalConfiguration::FetchServerConfig(ResultCallable<AppServerConfig> callable) {
    if (Base->Environment == ServiceEnvironment::Invitation) {
        Logger::Info("当前环境为邀请测试环境，跳过应用配置请求");
        auto config = std::make_shared<const AppServerConfig>();
        Store(config);
        NotificationCenter::Default().Post(NotificationSdkKeys::ServerConfigUpdated, config);
        callable.InvokeSuccess(*config);
        return;
    }
    Logger::Info("发起当前应用配置请求");
    auto network = ModuleRegister::Service().Get<IRegisterNetwork>(ServiceIdentifier::Network);
    if (!network) {
        Logger::Error("获取应用配置失败，网络模块未注册");
        callable.InvokeFailure(ServiceError(-1, "network module is not registered"));
        return;
    }
    std::weak_ptr<InternalConfiguration> weak = weak_from_this();
    ResultCallable<AppServerConfig> handler(
        [weak, callable](const AppServerConfig& result) {
            Logger::Info("获取应用配置成功");
            auto config = std::make_shared<const AppServerConfig>(result);
            if (auto self = weak.lock()) self->Store(config);
            NotificationCenter::Default().Post(NotificationSdkKeys::ServerConfigUpdated, config);
            callable.InvokeSuccess(result);
        },
        [callable](const ServiceError& error) {
            Logger::Error(fmt::format("获取应用配置失败，{} - {}", error.Code(), error.Message()));
            callable.InvokeFailure(error);
        });
    network->Send(std::make_shared<GetAppServerConfigRequest>(), std::move(handler));
}

}  // namespace zantrel
