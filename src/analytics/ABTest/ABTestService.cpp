#include "ABTest/ABTestService.h"

#include "ABTest/ABTestNetworkComponent.h"
#include "Format.h"
#include "Utf.h"
#include "internal/Agent/TolvaDBAgent.h"
#include "internal/Utils/Logger.h"
#include "internal/Utils/PresetProperty.h"

namespace zantrel::tolvadb::abtest {

namespace {

std::unique_ptr<ABTestService>& Slot() {
    static std::unique_ptr<ABTestService> service;
    return service;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && runtime::EqualsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace

ABTestService& ABTestService::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<ABTestService>();
    return *slot;
}

void ABTestService::ResetForTests() { Slot().reset(); }

void ABTestService::SetServerHost(std::string_view host) {
    std::string trimmed = runtime::Trim(host);
    if (trimmed.empty()) {
        Logger::ABError("A/B 测试服务器地址不能为空");
        return;
    }
    if (!StartsWithIgnoreCase(trimmed, "http://") && !StartsWithIgnoreCase(trimmed, "https://"))
        trimmed = "https://" + trimmed;
    ServerHost = std::move(trimmed);
}

std::string ABTestService::KeyID() const { return bridge::TolvaDBAgent::KeyID(); }
std::string ABTestService::KeySecret() const { return bridge::TolvaDBAgent::KeySecret(); }
std::string ABTestService::GetDeviceId() const { return bridge::TolvaDBAgent::GetDeviceId(); }
std::string ABTestService::GetUserId() const { return bridge::TolvaDBAgent::UserId(); }
std::string ABTestService::GetAccountId() const { return bridge::TolvaDBAgent::AccountId(); }

void ABTestService::SetComponent(std::shared_ptr<ABTestNetworkComponent> component) { networkComponent_ = component; }

std::shared_ptr<ABTestNetworkComponent> ABTestService::NetworkComponent() const {
    auto component = networkComponent_.lock();
    return engine::IsAlive(component) ? component : nullptr;
}

void ABTestService::SetClock(Clock unixMillis) { clock_ = std::move(unixMillis); }

int64_t ABTestService::NowMillis() const { return clock_ ? clock_() : PresetProperty::CurrentTimeIntervalSince1970(); }

bool ABTestService::Prepare() {
    if (!NetworkComponent()) ABTestNetworkComponent::SetupHostObject();
    if (ServerHost.empty()) {
        Logger::ABError("请先设置 A/B 测试服务器地址");
        return false;
    }
    return true;
}

void ABTestService::Request(Completed onCompleted) {
    auto component = NetworkComponent();
    if (!component) {
        // The host could not be made (no running engine); nothing can be sent.
        Logger::ABError("A/B 测试网络组件不可用");
        return;
    }
    component->FetchExperiments([onCompleted = std::move(onCompleted)](const std::string& text, bool success) {
        Instance().ApplyAnswer(text, success);
        if (onCompleted) onCompleted(success);
    });
}

void ABTestService::FetchExperiments(Completed onCompleted) {
    if (!Prepare()) return;
    const int64_t now = NowMillis() / 1000;
    if (_lastFetchTime < 1 || now - _lastFetchTime > kFetchIntervalSeconds) {
        Request(std::move(onCompleted));
        return;
    }
    if (onCompleted) onCompleted(true);
}

void ABTestService::ForcedUpdateExperiments(Completed onCompleted) {
    if (!Prepare()) return;
    Request(std::move(onCompleted));
}

void ABTestService::ApplyAnswer(const std::string& text, bool success) {
    if (!success) {
        Logger::ABWarning("A/B 测试请求失败, 继续使用缓存实验数据");
        return;
    }
    const int64_t now = NowMillis() / 1000;
    if (text.empty()) {
        Logger::ABWarning("A/B 测试响应数据为空");
        _experiments.clear();
        _lastFetchTime = now;
        return;
    }
    try {
        auto answer = std::make_shared<runtime::Json>(runtime::Json::parse(text));
        if (!answer->is_object()) throw std::invalid_argument("the answer is not a JSON object");
        std::vector<ABExperiment> experiments;
        if (auto data = answer->find("data"); data != answer->end()) {
            // Anything but an array of experiments counts as no experiments.
            if (data->is_array()) {
                for (const auto& element : *data) {
                    // Shares the parsed answer: the experiment points into it.
                    std::shared_ptr<const runtime::Json> raw =
                        element.is_object() ? std::shared_ptr<const runtime::Json>(answer, &element)
                                            : std::make_shared<const runtime::Json>(runtime::Json::object());
                    experiments.emplace_back(std::move(raw));
                }
            }
        }
        _experiments = std::move(experiments);
        _lastFetchTime = now;
    } catch (const std::exception& e) {
        Logger::ABWarning(runtime::Format("响应内容解析失败: {0}", std::string(e.what())));
    }
}

std::vector<ABExperiment> ABTestService::GetExperiments() const {
    if (_experiments.empty()) Logger::ABWarning("GetExperiments 没有获取到 A/B 测试实验数据");
    return _experiments;
}

std::optional<ABExperiment> ABTestService::GetExperiment(std::string_view experimentId) const {
    if (experimentId.empty()) {
        Logger::ABWarning("GetExperiment 实验 ID 为空");
        return std::nullopt;
    }
    for (const auto& experiment : _experiments)
        if (experiment.Id() == experimentId) return experiment;
    Logger::ABWarning("没有找到实验 ID: " + std::string(experimentId));
    return std::nullopt;
}

std::vector<ABExperiment> ABTestService::GetExperimentsByVariable(std::string_view variableKey) const {
    if (variableKey.empty()) {
        Logger::ABWarning("GetExperimentsByVariable 变量 Key 为空");
        return {};
    }
    std::vector<ABExperiment> found;
    for (const auto& experiment : _experiments)
        if (experiment.HasVariable(variableKey)) found.push_back(experiment);
    return found;
}

}  // namespace zantrel::tolvadb::abtest
