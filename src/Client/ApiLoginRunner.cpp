#include "ApiLoginRunner.h"

#include "Account/Api/ApiFlows.h"
#include "Account/Models/AccountCallables.h"
#include "Account/Models/AccountErrors.h"
#include "Account/TolvaAccount.h"
#include "Debug.h"
#include "TolvaSDKInitializeAgent.h"

#include <exception>
#include <memory>

namespace zantrel {

namespace {

constexpr const char* kPrefix = "[account] api login: ";

// The hook of a login that meets its account in the deletion cooldown.
void AddCooldownHook(IRevokeDeleteAccount& api, const std::string& cooldown) {
    if (cooldown.empty()) return;
    api.OnAccountCooldownInterrupt = [cooldown](ContinueLoginDelegate continueLogin, BreakLoginDelegate breakLogin) {
        if (cooldown != "revoke") {
            engine::Debug::Log("[account] api login: 账号在注销冷静期内，中断登录");
            if (breakLogin) breakLogin();
            return;
        }
        engine::Debug::Log("[account] api login: 账号在注销冷静期内，撤销注销后继续登录");
        TolvaAccount::API().RevokeDeleteAccount(RevokeDeleteAccountCallable(
            [continueLogin] {
                if (continueLogin) continueLogin();
            },
            [breakLogin](const RevokeDeleteAccountError& error) {
                engine::Debug::LogWarning("[account] api login: 撤销注销失败 " + std::to_string(error.Code()) + " " +
                                          error.Message());
                if (breakLogin) breakLogin();
            }));
    };
}

std::shared_ptr<ILoginApiClass> MakeFlow(const ApiLoginOption& login, const std::string& cooldown) {
    auto& api = TolvaAccount::API();
    switch (login.kind) {
        case ApiLoginOption::Kind::Code: {
            auto flow = api.CreateLoginWithCodeFlow();
            flow->Account = login.account;
            flow->Code = login.secret;
            AddCooldownHook(*flow, cooldown);
            return flow;
        }
        case ApiLoginOption::Kind::Password: {
            auto flow = api.CreateLoginWithPasswordFlow();
            flow->Account = login.account;
            flow->Password = login.secret;
            AddCooldownHook(*flow, cooldown);
            return flow;
        }
        case ApiLoginOption::Kind::Provider: {
            auto flow = api.CreateLoginWithProviderFlow();
            flow->Provider = static_cast<AccountProviders>(login.provider);
            AddCooldownHook(*flow, cooldown);
            return flow;
        }
        case ApiLoginOption::Kind::Guest:
            break;
    }
    return api.CreateLoginWithGuestFlow();
}

}  // namespace

namespace {

// The agents as given, but the privacy step completes only once the login has answered.
class LoginAfterPrivacy : public ILaunchAgents {
public:
    LoginAfterPrivacy(std::shared_ptr<ILaunchAgents> inner, ApiLoginOption login, std::string cooldown)
        : inner_(std::move(inner)), login_(std::move(login)), cooldown_(std::move(cooldown)) {}

    void InitPrivacy(bool isRelease, std::function<void()> onCompleted) override {
        Inner().InitPrivacy(isRelease, [login = login_, cooldown = cooldown_, isRelease, onCompleted] {
            ApiLoginRunner::Run(login, cooldown, isRelease, onCompleted);
        });
    }
    void InitCrashReport(const std::string& buildName, const std::string& gameVersion) override {
        Inner().InitCrashReport(buildName, gameVersion);
    }
    void SetCrashReportUID(const std::string& uid) override { Inner().SetCrashReportUID(uid); }
    void SetAnalyticsEnabled(bool enabled) override { Inner().SetAnalyticsEnabled(enabled); }
    void InitAnalytics(bool isRelease) override { Inner().InitAnalytics(isRelease); }
    void SetAnalyticsUserId(const std::string& id) override { Inner().SetAnalyticsUserId(id); }
    void ReportLoginLog(const std::string& stepName, int stepId) override { Inner().ReportLoginLog(stepName, stepId); }
    void ExecuteLifecycleAction(LifecycleAction action) override { Inner().ExecuteLifecycleAction(action); }

private:
    ILaunchAgents& Inner() const {
        if (!inner_) throw MissingLaunchService("launch agents");
        return *inner_;
    }

    std::shared_ptr<ILaunchAgents> inner_;
    ApiLoginOption login_;
    std::string cooldown_;
};

}  // namespace

std::shared_ptr<ILaunchAgents> ApiLoginRunner::Wrap(std::shared_ptr<ILaunchAgents> agents, ApiLoginOption login,
                                                    std::string cooldown) {
    return std::make_shared<LoginAfterPrivacy>(std::move(agents), std::move(login), std::move(cooldown));
}

void ApiLoginRunner::Run(const ApiLoginOption& login, const std::string& cooldown, bool isRelease,
                         std::function<void()> done) {
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    auto complete = [finish] {
        if (!*finish) return;
        auto next = std::move(*finish);
        *finish = nullptr;
        next();
    };
    try {
        TolvaSDKInitializeAgent::Instance().InitSDK(isRelease);
        TolvaAccount::API().Login(MakeFlow(login, cooldown),
                                  LoginApiCallable(
                                      [complete](const AccessToken&, const UserProfile& profile) {
                                          engine::Debug::Log(std::string(kPrefix) + "Success uid=" + profile.ID);
                                          complete();
                                      },
                                      [complete](const LoginApiError& error) {
                                          engine::Debug::Log(std::string(kPrefix) + "Failed " +
                                                             std::to_string(error.Code()) + " " + error.Message());
                                          complete();
                                      }));
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string(kPrefix) + "Failed -1 " + e.what());
        complete();
    }
}

}  // namespace zantrel
