#include "UrlText.h"
#include "Agreement/AgreementService.h"

#include "Agreement/InnerDataStorage.h"
#include "Agreement/InnerNetwork.h"
#include "Agreement/PrivacyLogger.h"
#include "Agreement/UI/AgreementLinkOpener.h"
#include "Format.h"
#include "InvalidOperationError.h"
#include "JsonUtil.h"
#include "ModuleRegister/ServiceIdentifier.h"

#include <algorithm>
#include <cstdint>

namespace zantrel {

namespace {

struct ServiceState {
    std::shared_ptr<AgreementService> instance;
    bool isInitialized = false;
};

ServiceState& State() {
    static ServiceState state;
    return state;
}

InnerDataStorage& Storage() { return InnerDataStorage::Service(); }

}  // namespace

std::shared_ptr<AgreementService> AgreementService::Service() {
    if (!State().isInitialized)
        throw runtime::InvalidOperationError("[TolvaPrivacy] 请先调用 TolvaPrivacy.Initialize 方法初始化 SDK.");
    return InnerService();
}

std::shared_ptr<AgreementService> AgreementService::InnerService() {
    auto& state = State();
    if (!state.instance) state.instance = std::make_shared<AgreementService>();
    return state.instance;
}

void AgreementService::ResetService() {
    auto& state = State();
    if (state.instance) state.instance->UI.Close();
    state.instance.reset();
    state.isInitialized = false;
}

AgreementService::AgreementService() = default;

std::string AgreementService::Identifier() const { return ServiceIdentifier::AgreementService; }

void AgreementService::Initialize() {
    auto& state = State();
    if (state.isInitialized) return;
    state.isInitialized = true;
    IsAgreementAccepted = Storage().Get<bool>(AcceptedKey, false);
    if (Storage().HasKey(AcceptedKey)) CheckUpdateVersion();
    PrivacyLogger::Info("初始化成功");
    TryUpdateAgreement();
}

std::int32_t AgreementService::LocalVersion() const { return Storage().Get<std::int32_t>(LocalVersionKey, 0); }
std::int32_t AgreementService::RemoteVersion() const { return Storage().Get<std::int32_t>(RemoteVersionKey, 0); }
std::int32_t AgreementService::AcceptedLevel() const { return std::max(TempVersion, LocalVersion()); }

void AgreementService::CheckUpdateVersion() {
    const std::int32_t remote = RemoteVersion();
    PrivacyLogger::Info(runtime::Format("协议条款: 本地版本 - {0}, 服务器版本 - {1}", AcceptedLevel(), remote));
    IsUpdate = AcceptedLevel() < remote;
    PrivacyLogger::Info(runtime::Format("检查条款协议是否有更新 - {0}", IsUpdate));
}

void AgreementService::TryUpdateAgreement() {
    const std::int32_t accepted = AcceptedLevel();
    const std::int32_t remote = RemoteVersion();
    PrivacyLogger::Info(runtime::Format("[本地版本：{0}] - [服务器版本：{1}]", accepted, remote));
    // Below the remote version the newer agreement is known already and the dialog asks for it.
    if (accepted < remote) return;
    PrivacyLogger::Info("尝试更新协议条款版本中...");
    UpdateVersionFromServerAsync();
}

void AgreementService::UpdateVersionFromServerAsync() {
    if (!IsAgreementAccepted) {
        PrivacyLogger::Info("当前用户未同意协议，跳过本次更新协议条款");
        return;
    }
    // The service lives for the process; the weak reference only keeps a reset (tests) safe.
    std::weak_ptr<AgreementService> self = InnerService();
    InnerNetwork::Service().FetchUpdateAggreement(
        [self](const runtime::Json& json) {
            if (auto service = self.lock()) service->OnVersionResponse(json);
        },
        [](int code, long httpCode, const std::string& message) {
            PrivacyLogger::Warning(
                runtime::Format("更新隐私协议失败 - code: {0}, httpCode: {1}, message: {2}", code, httpCode, message));
        });
}

void AgreementService::OnVersionResponse(const runtime::Json& json) {
    // Without an integer "version" (absent, another type, beyond 32 bits) nothing is taken.
    const std::optional<std::int64_t> read = runtime::GetInt64(json, "version");
    if (!read || *read < INT32_MIN || *read > INT32_MAX) {
        PrivacyLogger::Warning("获取协议条款版本失败 - 服务器返回数据格式错误");
        return;
    }
    const std::int32_t oldVersion = RemoteVersion();
    const auto newVersion = static_cast<std::int32_t>(*read);

    const std::pair<const char*, const char*> urls[] = {
        {"used_url", TermsOfUseURLKey}, {"secret_url", PrivacyProtocolURLKey}, {"child_url", ChildProtocolURLKey}};
    for (const auto& [member, key] : urls) {
        const auto url = runtime::GetString(json, member);
        if (url && !url->empty()) Storage().Set(key, *url);
    }

    if (newVersion == oldVersion) {
        PrivacyLogger::Info("当前服务端协议条款版本与本地版本一致");
        return;
    }
    Storage().Set(RemoteVersionKey, newVersion);
    PrivacyLogger::Info(runtime::Format("已更新服务端协议条款版本 - {0} -> {1}", oldVersion, newVersion));
    if (AcceptedLevel() < newVersion) {
        // Takes effect at the next start; the running game is not interrupted.
        Storage().Set(AcceptedKey, false);
        PrivacyLogger::Info("服务条款已更新，已将本地 AgreementAccepted 设置为 false ，下次启动将会变更");
    } else {
        PrivacyLogger::Info(
            runtime::Format("当前本地版本 - {0}, 服务器版本 - {1}，不需要更新", AcceptedLevel(), RemoteVersion()));
    }
}

void AgreementService::SetVersion(std::int32_t value) {
    if (value < 0) return;
    TempVersion = value;
    PrivacyLogger::Info(runtime::Format("设置当前协议条款临时版本 - {0} -> {1}", value, IsAgreementAccepted));
    if (!Storage().HasKey(AcceptedKey) || IsAgreementAccepted) {
        CheckUpdateVersion();
        TryUpdateAgreement();
        return;
    }
    // Withdrawn by a newer server version at an earlier start.
    const std::int32_t local = LocalVersion();
    if (value > local) {
        PrivacyLogger::Info(runtime::Format("<非首次>临时版本大于本地版本，更新本地版本 {0} -> {1}", local, value));
        Storage().Set(LocalVersionKey, value);
    }
    if (value >= RemoteVersion()) {
        // A build that ships the newer agreement counts as accepted without asking again.
        IsAgreementAccepted = true;
        Storage().Set(AcceptedKey, true);
        PrivacyLogger::Info("<非首次>临时版本大等于远程版本将 IsAgreementAccepted 设置为 true");
    }
}

void AgreementService::SetTermsOfUseURL(const std::string& url) {
    if (!url.empty()) DefaultTermsOfUseURL = url;
}
void AgreementService::SetPrivacyProtocolURL(const std::string& url) {
    if (!url.empty()) DefaultPrivacyProtocolURL = url;
}
void AgreementService::SetChildProtocolURL(const std::string& url) {
    if (!url.empty()) DefaultChildProtocolURL = url;
}

std::optional<std::string> AgreementService::ResolveURL(const std::optional<std::string>& fallback,
                                                        const char* storedKey) const {
    if (RemoteVersion() < TempVersion) return fallback;
    auto stored = Storage().Get<std::string>(storedKey, std::string());
    // A server address that is no absolute web address never leaves the module.
    if (stored.empty() || !runtime::IsWebUrl(stored)) return fallback;
    return stored;
}

std::optional<std::string> AgreementService::TermsOfUseURL() const {
    return ResolveURL(DefaultTermsOfUseURL, TermsOfUseURLKey);
}
std::optional<std::string> AgreementService::PrivacyProtocolURL() const {
    return ResolveURL(DefaultPrivacyProtocolURL, PrivacyProtocolURLKey);
}
std::optional<std::string> AgreementService::ChildProtocolURL() const {
    return ResolveURL(DefaultChildProtocolURL, ChildProtocolURLKey);
}

namespace {

std::string OrWarn(const std::optional<std::string>& url, const char* warning) {
    if (!url || url->empty()) {
        PrivacyLogger::Warning(warning);
        return url.value_or(std::string());
    }
    return *url;
}

}  // namespace

std::string AgreementService::GetTermsOfUseURL() const { return OrWarn(TermsOfUseURL(), "请先设置用户协议 URL"); }
std::string AgreementService::GetPrivacyProtocolURL() const {
    return OrWarn(PrivacyProtocolURL(), "请先设置隐私协议 URL");
}
std::string AgreementService::GetChildProtocolURL() const {
    return OrWarn(ChildProtocolURL(), "请先设置儿童保护协议 URL");
}

void AgreementService::OpenUI(std::function<void()> onComfirmAction) {
    std::weak_ptr<AgreementService> self = InnerService();
    UI.OnAgreeHandler = [self, onComfirmAction] {
        auto service = self.lock();
        if (!service) return;
        service->IsAgreementAccepted = true;
        service->UI.Close();
        Storage().Set(AcceptedKey, true);
        PrivacyLogger::Info("用户已同意协议条款");
        service->SyncLocalFromRemoteVersion();
        service->TryUpdateAgreement();
        if (onComfirmAction) onComfirmAction();
    };
    UI.OnDisagreeHandler = [self, onComfirmAction] {
        auto service = self.lock();
        if (!service) return;
        service->IsAgreementAccepted = false;
        service->UI.Close();
        Storage().DeleteKey(AcceptedKey);
        PrivacyLogger::Info("用户未同意协议条款");
        if (onComfirmAction) onComfirmAction();
    };
    UI.Prepare();
}

void AgreementService::SyncLocalFromRemoteVersion() {
    const std::int32_t remote = RemoteVersion();
    if (AcceptedLevel() >= remote) return;
    Storage().Set(LocalVersionKey, remote);
    PrivacyLogger::Info(
        runtime::Format("协议条款已同步: 本地版本 - {0}, 服务器版本 - {1}", LocalVersion(), RemoteVersion()));
}

void AgreementService::ResetAgreement() {
    IsAgreementAccepted = false;
    Storage().DeleteKey(AcceptedKey);
    Storage().DeleteKey(LocalVersionKey);
    Storage().DeleteKey(RemoteVersionKey);
}

}  // namespace zantrel
