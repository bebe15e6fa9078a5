#pragma once

#include "sdk-core/SdkCoreTest.h"

#include "Json.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterNativePlatformInfo.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ITolvaModule.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Network/ServiceError.h"

#include <memory>
#include <string>
#include <vector>

namespace zantrel::test {

// A configuration module whose answers the test sets.
class AccountConfiguration final : public ITolvaModule, public IRegisterConfiguration {
public:
    std::string Identifier() const override { return ServiceIdentifier::Configuration; }
    std::int32_t Level() const override { return 999; }
    void Setup() override {}

    std::string AppID() const override { return appId; }
    std::string Channel() const override { return "ch"; }
    ServiceTarget SdkServiceTarget() const override { return target; }
    ServiceEnvironment Environment() const override { return environment; }
    std::string ServiceApiBaseURL() const override { return "https://api.test"; }
    bool IsUpdated() const override { return updated; }
    std::shared_ptr<const AppServerConfig> ServerConfig() const override { return serverConfig; }
    std::vector<std::shared_ptr<IExtraConfig>> ExraConfigs() const override { return extras; }
    void FetchServerConfig(ResultCallable<AppServerConfig> callable) override {
        fetches.push_back(std::move(callable));
    }

    std::string appId = "1000000001";
    ServiceTarget target = ServiceTarget::Mainland;
    ServiceEnvironment environment = ServiceEnvironment::Release;
    bool updated = true;
    std::vector<std::shared_ptr<IExtraConfig>> extras;
    std::shared_ptr<const AppServerConfig> serverConfig;
    std::vector<ResultCallable<AppServerConfig>> fetches;
};

class AccountPlatformInfo final : public ITolvaModule, public IRegisterNativePlatformInfo {
public:
    std::string Identifier() const override { return ServiceIdentifier::NativePlatformInfo; }
    std::int32_t Level() const override { return 800; }
    void Setup() override {}
    std::optional<std::string> DeivceUniqueIdentifier() override { return "device-1"; }
    std::optional<std::string> DeviceModel() override { return "Pixel 8"; }
};

// The network module as the account module sees it: requests are kept until the test answers.
class RecordingNetwork final : public ITolvaModule, public IRegisterNetwork {
public:
    struct Sent {
        std::shared_ptr<TolvaRequestBase> request;
        ResponseSink sink;
        bool answered = false;
    };

    std::string Identifier() const override { return ServiceIdentifier::Network; }
    std::int32_t Level() const override { return 900; }
    void Setup() override {}
    void SendRequest(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) override {
        sent.push_back({std::move(request), std::move(sink)});
    }

    // "POST v1 /account/login_by_chk_code" of the n-th request.
    std::string Line(std::size_t n) const;
    std::vector<std::string> Paths() const;
    runtime::Json Params(std::size_t n) const { return sent.at(n).request->Parameters(); }
    // The first unanswered request whose path is this, answered with a JSON body or an error.
    void Reply(const std::string& path, const runtime::Json& body);
    void Fail(const std::string& path, const ServiceError& error);
    std::size_t Count(const std::string& path) const;
    std::size_t Pending() const;

    std::vector<Sent> sent;

private:
    Sent& Next(const std::string& path);
};

// An unsigned JWT with the claims; the account module reads the payload only.
std::string MakeJwt(const runtime::Json& claims);

// A clean account module per test: a configuration, the real storage, a recording network and
// platform facts in the registry; settings, analytics, bridge and logger reset; the account log
// switch on so that its lines are captured.
class AccountTest : public SdkCoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void ResetAccount();

    std::shared_ptr<AccountConfiguration> config_;
    std::shared_ptr<RecordingNetwork> network_;
};

}  // namespace zantrel::test
