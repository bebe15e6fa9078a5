#include "Runtime/Config/PerfanalyzerConfigManager.h"
#include "UrlText.h"

#include <chrono>
#include <exception>
#include <iterator>
#include <utility>

#include "Convert.h"
#include "Debug.h"
#include "Format.h"
#include "JsonUtil.h"
#include "MainThread.h"
#include "Runtime/Config/PerfAnalyzerTimeData.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "Runtime/Core/PerfAnalyzerToken.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/DeviceInfo/DeviceSystemInfo.h"
#include "Runtime/Host/UpdateRegister.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

// The reply is a few hundred bytes; anything far larger is not a configuration.
constexpr std::size_t kMaxReplyBytes = 1u << 20;

PerfanalyzerConfigManager* g_manager = nullptr;
bool g_isInit = false;

PerfanalyzerConfigManager::Transport& TransportOverride() {
    static PerfanalyzerConfigManager::Transport transport;
    return transport;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

}  // namespace

PerfanalyzerConfigManager::PerfanalyzerConfigManager(std::function<void()> onStartFeature, std::function<void()> onQuit,
                                                     Transport transport)
    : onStartFeature_(std::move(onStartFeature)),
      onQuit_(std::move(onQuit)),
      transport_(std::move(transport)),
      life_(std::make_shared<char>()) {
    getFeatureInfo_.clear();
    lastErrorMessage_.clear();
    g_isInit = true;
    g_manager = this;
    if (!transport_) transport_ = TransportOverride();
    GetSystemInfo();
    UpdateRegister::AddUpdate(UpdateDelegate(this, &PerfanalyzerConfigManager::OnUpdate));
    currentRetryCount_ = 0;
    isWebGLPlatform_ = DeviceInfoManager::IsWebGL();
    BeginFetch();
}

PerfanalyzerConfigManager::~PerfanalyzerConfigManager() { Clear(); }

void PerfanalyzerConfigManager::SetTransportOverride(Transport transport) {
    TransportOverride() = std::move(transport);
}

void PerfanalyzerConfigManager::GetSystemInfo() {
    deviceModel_ = DeviceSystemInfo::DeviceModel();
    deviceSoc_ = DeviceInfoManager::GetDeviceSoC();
    systemMemorySize_ = DeviceSystemInfo::SystemMemorySize();
    processorFrequency_ = DeviceSystemInfo::ProcessorFrequency();
    processorCount_ = DeviceSystemInfo::ProcessorCount();
}

std::string PerfanalyzerConfigManager::RequestUrl() const {
    std::string query;
    if (isWebGLPlatform_) {
        query = runtime::Format("device={0}&memory_size={1}", runtime::PercentEncode(deviceModel_), systemMemorySize_);
    } else {
        query = runtime::Format("device={0}&memory_size={1}&processor_frequency={2}&processor_count={3}&device_soc={4}",
                                runtime::PercentEncode(deviceModel_), systemMemorySize_, processorFrequency_,
                                processorCount_, runtime::PercentEncode(deviceSoc_));
    }
    return PerfAnalyzerURI::GetConfigUrl() + "?" + query;
}

void PerfanalyzerConfigManager::BeginFetch() {
    if (isWebGLPlatform_) {
        GetConfigForWebGL();
    } else {
        GetConfig();
    }
}

void PerfanalyzerConfigManager::GetConfig() {
    upLoadState_ = UrlState::GettIng;
    engine::Debug::Log("[PerfAnalyzer] GetConfig: " + RequestUrl());
    // The attempt goes out after a short pause, timed on the engine's clock so that a paused
    // or manually stepped clock holds it too.
    sendPending_ = true;
    sendAt_ = Now() + kFetchDelaySeconds;
}

void PerfanalyzerConfigManager::GetConfigForWebGL() {
    upLoadState_ = UrlState::GettIng;
    if (requestInFlight_) {
        engine::Debug::LogWarning("[PerfAnalyzer] Request already in progress");
        return;
    }
    engine::Debug::Log(runtime::Format("[PerfAnalyzer] GetConfigForWebGL: {0}", RequestUrl()));
    Send();
}

void PerfanalyzerConfigManager::Send() {
    net::HttpRequest request;
    request.method = "GET";
    request.url = RequestUrl();
    request.headers.emplace_back("Authorization", PerfAnalyzerToken::GetToken());
    request.timeout = std::chrono::milliseconds(kTimeoutMs);
    request.maxResponseBytes = kMaxReplyBytes;

    Completion completion = [this, life = std::weak_ptr<char>(life_)](net::HttpResponse response) {
        if (life.expired()) return;
        OnResponse(std::move(response));
    };
    requestInFlight_ = true;
    if (transport_) {
        transport_(std::move(request), std::move(completion));
        return;
    }
    if (!http_) {
        http_ = std::make_unique<net::HttpTransport>(
            [](net::HttpTransport::Task task) { engine::MainThread::Post(std::move(task)); },
            [](std::string_view fault) { engine::Debug::LogError(fault); });
    }
    http_->Send(std::move(request), std::move(completion));
}

void PerfanalyzerConfigManager::OnResponse(net::HttpResponse response) {
    if (cleared_) return;
    if (isWebGLPlatform_) {
        // Read by the next frame's CheckRequestState, as the web request is watched per frame.
        webResponse_ = std::move(response);
        return;
    }
    requestInFlight_ = false;
    const std::string url = PerfAnalyzerURI::GetConfigUrl();
    if (response.error != net::HttpError::None) {
        OnRequestError(url + " -- " + response.errorText);
    } else if (response.status == 200) {
        if (SerializeConfig(response.body)) upLoadState_ = UrlState::Success;
    } else {
        OnRequestError(runtime::Format("{0} -- HTTP status {1}", url, static_cast<int>(response.status)));
    }
}

void PerfanalyzerConfigManager::OnUpdate(float) {
    // The callbacks below may drop the last owner of this manager.
    const auto self = weak_from_this().lock();
    if (cleared_) return;
    CheckRequestState();
    UpdateCheckFunc();
}

void PerfanalyzerConfigManager::CheckRequestState() {
    if (sendPending_ && Now() >= sendAt_) {
        sendPending_ = false;
        Send();
    }
    if (!isWebGLPlatform_ || !webResponse_) return;
    const net::HttpResponse response = std::move(*webResponse_);
    webResponse_.reset();
    requestInFlight_ = false;
    const std::string url = PerfAnalyzerURI::GetConfigUrl();
    if (response.error != net::HttpError::None) {
        OnRequestError(url + " -- " + response.errorText);
    } else if (response.status == 200) {
        if (SerializeConfig(response.body)) {
            upLoadState_ = UrlState::Success;
            engine::Debug::Log("CheckRequestState Success");
        }
    } else {
        OnRequestError(runtime::Format("{0} -- response code {1}", url, static_cast<int>(response.status)));
    }
}

void PerfanalyzerConfigManager::UpdateCheckFunc() {
    switch (upLoadState_) {
        case UrlState::Wait:
        case UrlState::GettIng:
            return;
        case UrlState::Error:
            if (currentRetryCount_ < kMaxRetryCount) {
                ++currentRetryCount_;
                engine::Debug::LogWarning(runtime::Format("[PerfAnalyzer] 配置获取失败，尝试第 {0}/{1} 次重连...",
                                                          currentRetryCount_, kMaxRetryCount));
                BeginFetch();
                return;
            }
            engine::Debug::LogError(
                runtime::Format("[PerfAnalyzer] 配置获取失败，已达到最大重试次数 {0}，放弃连接 。最后错误信息：{1}",
                                kMaxRetryCount, lastErrorMessage_));
            Quit();
            return;
        case UrlState::Success: {
            std::string line = "[PerfAnalyzer] 配置获取成功";
            if (currentRetryCount_ > 0) line += runtime::Format("（重试 {0} 次后成功）", currentRetryCount_);
            engine::Debug::Log(line);
            UpdateRegister::RemoveUpdate(UpdateDelegate(this, &PerfanalyzerConfigManager::OnUpdate));
            funcDatas_ = InitFunc();
            CheckOpenFeature(getFeatureInfo_);
            return;
        }
    }
}

void PerfanalyzerConfigManager::OnRequestError(const std::string& errorMessage) {
    engine::Debug::LogWarning("[PerfAnalyzer] GetConfig warning: " + errorMessage);
    lastErrorMessage_ = errorMessage;
    upLoadState_ = UrlState::Error;
}

bool PerfanalyzerConfigManager::SerializeConfig(const std::string& info) {
    engine::Debug::Log("SerializeConfig: " + info);
    const auto json = runtime::ParseJson(info);
    if (!json || !json->is_object()) {
        upLoadState_ = UrlState::Error;
        return false;
    }
    for (const char* key : {"feature", "device_level", "time"}) {
        if (!json->contains(key)) {
            OnRequestError(runtime::Format("{0} -- reply lacks \"{1}\"", PerfAnalyzerURI::GetConfigUrl(), key));
            return false;
        }
    }
    getFeatureInfo_ = ValueText((*json)["feature"]);
    if (const auto level = runtime::TryParseInt32(ValueText((*json)["device_level"]))) {
        DeviceInfoManager::SetConfigDeviceLevel(*level);
    }
    if (json->contains("device_high_frame_rate_status")) {
        if (const auto status = runtime::TryParseInt32(ValueText((*json)["device_high_frame_rate_status"]))) {
            DeviceInfoManager::SetConfigDeviceHighFrame(*status);
        }
    }
    if (const auto time = runtime::TryParseInt64(ValueText((*json)["time"]))) {
        PerfAnalyzerTimeData::SetConfigServerTime(*time);
    }
    return true;
}

void PerfanalyzerConfigManager::CheckOpenFeature(const std::string& openFeature) {
    engine::Debug::Log("[Perfanalyzer] 关闭的功能列表【" + openFeature + "】");
    if (openFeature == "-1") {
        Quit();
        return;
    }
    std::string_view rest = openFeature;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (!item.empty()) {
            const auto id = runtime::TryParseInt32(item);
            if (id && *id > 3) SetFeatureClose(*id);
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    const auto start = onStartFeature_;
    if (start) start();
}

bool PerfanalyzerConfigManager::CheckOpen(std::string_view sign) const {
    for (const auto& row : funcDatas_) {
        if (row.sign == sign) return row.value == "1";
    }
    return true;
}

bool PerfanalyzerConfigManager::CheckOpen(int id) const {
    for (const auto& row : funcDatas_) {
        if (row.id == id) return row.value == "1";
    }
    return true;
}

bool PerfanalyzerConfigManager::OnCheckOpen(std::string_view sign) {
    return g_isInit && g_manager ? g_manager->CheckOpen(sign) : false;
}

bool PerfanalyzerConfigManager::OnCheckOpen(int id) { return g_isInit && g_manager ? g_manager->CheckOpen(id) : false; }

PerfanalyzerConfigManager* PerfanalyzerConfigManager::Manager() { return g_isInit ? g_manager : nullptr; }

void PerfanalyzerConfigManager::SetFeatureClose(int id) {
    for (auto& row : funcDatas_) {
        if (row.id == id) {
            row.value = "0";
            return;
        }
    }
}

void PerfanalyzerConfigManager::Quit() {
    UpdateRegister::RemoveUpdate(UpdateDelegate(this, &PerfanalyzerConfigManager::OnUpdate));
    const auto quit = onQuit_;
    if (quit) quit();
}

void PerfanalyzerConfigManager::Clear() {
    if (g_manager == this) {
        g_isInit = false;
        g_manager = nullptr;
    }
    cleared_ = true;
    onStartFeature_ = nullptr;
    onQuit_ = nullptr;
    // Completions still queued for the main thread must find nothing to act on.
    life_ = std::make_shared<char>();
    sendPending_ = false;
    requestInFlight_ = false;
    webResponse_.reset();
    http_.reset();  // aborts what is in flight and joins the transport's worker
    UpdateRegister::RemoveUpdate(UpdateDelegate(this, &PerfanalyzerConfigManager::OnUpdate));
    funcDatas_.clear();
}

std::vector<PerfanalyzerConfigManager::FuncData> PerfanalyzerConfigManager::InitFunc() {
    static const char* const kSigns[] = {
        "PerfAnalyzerSerialize",
        "PerfAnalyzerFrame",
        "PerfAnalyzerSaveReport",
        "IsOpenThread",
        "PerfAnalyzerCPU",
        "PerfAnalyzerGCFrame",
        "PerfAnalyzerMemory",
        "PerfAnalyzerKeyEventMessage",
        "PerfAnalyzerCustomFrame",
        "PerfAnalyzerBatteryLevel",
        "PerfAnalyzerGFX",
        "PerfAnalyzerModel",
        "PerfAnalyzerReportSign",
        "PerfAnalyzerLog",
        "PerfAnalyzerCrash",
        "PerfAnalyzerGUI",
        "PerfAnalyzerResourceCategory",
        "PerfAnalyzerCustomLabel",
        "PerfAnalyzerCustomAreaTag",
        "PerfAnalyzerLiveLink",
        "PerfAnalyzerNetwork",
        "PerfAnalyzerPacketLossRate",
        "PerfanalyzerPersistentDataSync",
        "PerfAnalyzerScreenShot",
        "PerfAnalyzerPostJsonAPI",
        "PerfAnalyzerStartJavaClassThread",
        "PerfAnalyzerStartGetPSS",
        "PerfAnalyzerStartGetTemperature",
        "PerfAnalyzerStartGetCpuRate",
        "PerfAnalyzerStartGetHeap",
        "PerfAnalyzerMemoryInterval",
    };
    std::vector<FuncData> rows;
    rows.reserve(std::size(kSigns));
    int id = 1;
    for (const char* sign : kSigns) rows.push_back({id++, sign, "1"});
    return rows;
}

std::string PerfanalyzerConfigManager::ValueText(const runtime::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_float()) return runtime::ToString(value.get<double>());
    if (value.is_boolean()) return runtime::ToString(value.get<bool>());
    if (value.is_null()) return {};
    return value.dump();
}

}  // namespace zantrel::perfanalyzer
