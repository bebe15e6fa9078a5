#include "LinuxAnalyticsPipeline.h"

#include <chrono>
#include <span>
#include <fstream>
#include <stdexcept>

#include "Application.h"
#include "AtomicFile.h"
#include "Debug.h"
#include "Guid.h"
#include "Hash.h"
#include "JsonUtil.h"
#include "NativeNotificationListener.h"

namespace android {

namespace {

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The properties as the pipeline would send them; a text that is not JSON is kept as text.
runtime::Json PropertiesOf(const std::string& json) {
    if (auto parsed = runtime::ParseJson(json)) return *parsed;
    return runtime::Json(json);
}

}  // namespace

LinuxAnalyticsPipeline::LinuxAnalyticsPipeline() : LinuxAnalyticsPipeline(Options{}) {}

LinuxAnalyticsPipeline::LinuxAnalyticsPipeline(Options options)
    : options_(std::move(options)), looper_("AnalyticsPipeline") {}

LinuxAnalyticsPipeline::~LinuxAnalyticsPipeline() = default;

std::shared_ptr<LinuxAnalyticsPipeline> LinuxAnalyticsPipeline::Shared() {
    static const auto pipeline = std::make_shared<LinuxAnalyticsPipeline>();
    return pipeline;
}

std::filesystem::path LinuxAnalyticsPipeline::DataFolder() const {
    if (!options_.dataFolder.empty()) return options_.dataFolder;
    return std::filesystem::path(engine::Application::persistentDataPath()) / "TolvaDB";
}

std::filesystem::path LinuxAnalyticsPipeline::eventsFile() const { return DataFolder() / kEventsFileName; }

std::string LinuxAnalyticsPipeline::SecretFingerprint(std::string_view secret) {
    if (secret.empty()) return {};
    const auto digest = runtime::Sha256(secret);
    return "sha256:" + runtime::ToHex(std::span<const uint8_t>(digest.data(), 8));
}

void LinuxAnalyticsPipeline::Record(std::string_view method, runtime::Json args) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(Call{std::string(method), std::move(args)});
        while (calls_.size() > kCallWindow) calls_.pop_front();
    }
    if (options_.failingMethods.contains(method))
        throw std::runtime_error("java.lang.RuntimeException: " + std::string(method) + " failed");
}

void LinuxAnalyticsPipeline::Append(runtime::Json line) {
    {
        std::lock_guard lock(mutex_);
        line["user_id"] = userId_;
        line["account_id"] = accountId_;
        line["channel"] = channel_;
        line["sdk_version"] = sdkVersion_;
        line["presets"] = presets_;
    }
    const auto file = eventsFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string text = line.dump(-1, ' ', false, runtime::Json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);  // one writer at a time keeps lines whole
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << text;
    out.flush();
    if (!out) engine::Debug::LogWarning("[AnalyticsPipeline] cannot append to " + file.string());
}

void LinuxAnalyticsPipeline::RegisterNotification(std::shared_ptr<NativeNotificationListener> listener) {
    Record("registerNotification", runtime::Json::array({listener ? "listener" : nullptr}));
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void LinuxAnalyticsPipeline::RecordGetInstance() { Record("getInstance", runtime::Json::array()); }

void LinuxAnalyticsPipeline::SetSdkVersion(const std::string& version) {
    Record("setSdkVersion", runtime::Json::array({version}));
    std::lock_guard lock(mutex_);
    sdkVersion_ = version;
}

void LinuxAnalyticsPipeline::SetPresetData(const std::string& json) {
    Record("setPresetData", runtime::Json::array({json}));
    auto parsed = runtime::ParseJson(json);
    std::lock_guard lock(mutex_);
    if (parsed && parsed->is_object()) presets_ = std::move(*parsed);
}

void LinuxAnalyticsPipeline::InitNtpServer() { Record("initNtpServer", runtime::Json::array()); }

int32_t LinuxAnalyticsPipeline::Initialize(const std::string& accessKeyId, const std::string& accessKeySecret,
                                           const std::string& endPoint, int64_t subSystemInitTimeMillis) {
    Record("initialize",
           runtime::Json::array({accessKeyId, SecretFingerprint(accessKeySecret), endPoint, subSystemInitTimeMillis}));
    std::shared_ptr<NativeNotificationListener> listener;
    {
        std::lock_guard lock(mutex_);
        initialized_ = true;
        accessKeyId_ = accessKeyId;
        listener = listener_;
    }
    if (listener) {
        const std::string value = runtime::Json{{"code", options_.initCode}, {"message", options_.initMessage}}.dump();
        looper_.Post([listener, value] { listener->Post(kInitCompleteNotice, value); });
    }
    return 0;
}

void LinuxAnalyticsPipeline::SetOAIDCerAssetName(const std::string& name) {
    Record("setOAIDCerAssetName", runtime::Json::array({name}));
}

void LinuxAnalyticsPipeline::SetOAIDCerInfo(const std::string& data) {
    Record("setOAIDCerInfo", runtime::Json::array({data}));
}

void LinuxAnalyticsPipeline::Flush() { Record("flush", runtime::Json::array()); }

void LinuxAnalyticsPipeline::ReportCustom(int32_t mutationType, int32_t operateType, const std::string& json) {
    Record("reportCustom", runtime::Json::array({mutationType, operateType, json}));
    runtime::Json line;
    line["time"] = NowMillis();
    line["kind"] = "mutation";
    line["mutation_type"] = mutationType;
    line["operate"] = operateType;
    line["properties"] = PropertiesOf(json);
    Append(std::move(line));
}

void LinuxAnalyticsPipeline::ReportEvent(const std::string& eventName, const std::string& json) {
    Record("reportEvent", runtime::Json::array({eventName, json}));
    runtime::Json line;
    line["time"] = NowMillis();
    line["kind"] = "event";
    line["event"] = eventName;
    line["properties"] = PropertiesOf(json);
    Append(std::move(line));
}

void LinuxAnalyticsPipeline::SetChannel(const std::string& channel) {
    Record("setChannel", runtime::Json::array({channel}));
    std::lock_guard lock(mutex_);
    channel_ = channel;
}

std::string LinuxAnalyticsPipeline::GetDeviceId() {
    Record("getDeviceId", runtime::Json::array());
    {
        std::lock_guard lock(mutex_);
        if (deviceId_) return *deviceId_;
    }
    // The pipeline's own id: made once and kept in its data folder.
    const auto file = DataFolder() / "device_id";
    std::string id;
    if (auto stored = runtime::AtomicFile::ReadText(file, 256); stored && !stored->empty()) {
        id = *stored;
    } else {
        id = runtime::Guid::NewGuid().ToString('N');
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        runtime::AtomicFile::WriteText(file, id);
    }
    std::lock_guard lock(mutex_);
    if (!deviceId_) deviceId_ = id;
    return *deviceId_;
}

void LinuxAnalyticsPipeline::SetDeviceId(const std::string& deviceId) {
    Record("setDeviceId", runtime::Json::array({deviceId}));
    std::lock_guard lock(mutex_);
    deviceId_ = deviceId;
}

void LinuxAnalyticsPipeline::SetReportInterval(int32_t interval) {
    Record("setReportInterval", runtime::Json::array({interval}));
}

void LinuxAnalyticsPipeline::SetReportLimit(int32_t limit) { Record("setReportLimit", runtime::Json::array({limit})); }

void LinuxAnalyticsPipeline::SetSDKSendType(int32_t reportType) {
    Record("setSDKSendType", runtime::Json::array({reportType}));
}

void LinuxAnalyticsPipeline::SetSDKStatus(int32_t reportStatus) {
    Record("setSDKStatus", runtime::Json::array({reportStatus}));
}

void LinuxAnalyticsPipeline::SetUserId(const std::string& userId) {
    Record("setUserId", runtime::Json::array({userId}));
    std::lock_guard lock(mutex_);
    userId_ = userId;
}

void LinuxAnalyticsPipeline::SetAccountId(const std::string& accountId) {
    Record("setAccountId", runtime::Json::array({accountId}));
    std::lock_guard lock(mutex_);
    accountId_ = accountId;
}

void LinuxAnalyticsPipeline::EnableDebug() { Record("enableDebug", runtime::Json::array()); }

std::string LinuxAnalyticsPipeline::GetUniqueIdentify(int32_t kind) {
    Record("getUniqueIdentify", runtime::Json::array({kind}));
    return {};
}

std::vector<LinuxAnalyticsPipeline::Call> LinuxAnalyticsPipeline::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

std::vector<std::string> LinuxAnalyticsPipeline::methods() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(calls_.size());
    for (const auto& c : calls_) names.push_back(c.method);
    return names;
}

void LinuxAnalyticsPipeline::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

bool LinuxAnalyticsPipeline::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void LinuxAnalyticsPipeline::WhenIdle(std::function<void()> done) { looper_.Post(std::move(done)); }

}  // namespace android
