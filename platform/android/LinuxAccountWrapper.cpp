#include "LinuxAccountWrapper.h"

#include "Application.h"
#include "Debug.h"
#include "EncryptedStore.h"
#include "Guid.h"
#include "Hash.h"
#include "LinuxSdkWrapper.h"
#include "LinuxUserCenterKit.h"
#include "NativeCallback.h"
#include "NativeCallbackOnce.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace android {

namespace {

constexpr std::int32_t kGuest = -1;
constexpr std::int32_t kCarrier = 13;

// The carrier kit answers one callback several times; whatever the handler throws stays here.
void Deliver(const std::shared_ptr<NativeCallback>& callback, const std::string& json) {
    if (!callback) return;
    try {
        callback->InvokeSuccessHandler(json);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("NativeAccount: success handler threw - ") + e.what());
    } catch (...) {
        engine::Debug::LogError("NativeAccount: success handler threw");
    }
}

std::string Compact(const runtime::Json& json) {
    return json.dump(-1, ' ', false, runtime::Json::error_handler_t::replace);
}

}  // namespace

LinuxAccountScript LinuxAccountScript::FromFile(const std::filesystem::path& file) {
    LinuxAccountScript script;
    std::ifstream in(file, std::ios::binary);
    if (!in) return script;
    std::stringstream text;
    text << in.rdbuf();
    const auto document = runtime::Json::parse(text.str(), nullptr, false);
    if (!document.is_object()) {
        engine::Debug::LogError("NativeAccount: " + file.string() + " is not a JSON object; the default answers hold");
        return script;
    }
    if (auto code = document.find("carrierCode"); code != document.end() && code->is_string())
        script.carrierCode = *code;
    if (auto phone = document.find("carrierPhone"); phone != document.end() && phone->is_string())
        script.carrierPhone = *phone;
    return script;
}

LinuxAccountScript LinuxAccountScript::FromEnvironment() {
    const char* file = std::getenv(kEnvironmentVariable);
    if (!file || !*file) return {};
    return FromFile(file);
}

runtime::Json LinuxAccountScript::CarrierResult() const {
    if (carrierCode == kSuccessCode)
        return {{"code", carrierCode}, {"msg", "获取token成功"}, {"token", "onetap:" + carrierPhone}};
    return {{"code", carrierCode}, {"msg", "一键登录失败"}};
}

LinuxAccountWrapper::LinuxAccountWrapper() : LinuxAccountWrapper(Options{}) {}

LinuxAccountWrapper::LinuxAccountWrapper(Options options)
    : options_(std::move(options)), script_(options_.script), looper_("NativeAccount") {}

LinuxAccountWrapper::~LinuxAccountWrapper() = default;

std::filesystem::path LinuxAccountWrapper::DataFolder() const {
    if (!options_.dataFolder.empty()) return options_.dataFolder;
    return std::filesystem::path(engine::Application::persistentDataPath()) / "NativeSdk";
}

std::filesystem::path LinuxAccountWrapper::analysisFile() const { return DataFolder() / kAnalysisFileName; }

EncryptedStore& LinuxAccountWrapper::Store() {
    std::lock_guard lock(mutex_);
    if (!store_) store_ = EncryptedStore::ForFolder(DataFolder());
    return *store_;
}

const LinuxAccountScript& LinuxAccountWrapper::Script() {
    std::lock_guard lock(mutex_);
    if (!script_) script_ = LinuxAccountScript::FromEnvironment();
    return *script_;
}

void LinuxAccountWrapper::Record(std::string method, runtime::Json args) {
    std::lock_guard lock(mutex_);
    calls_.push_back(Call{std::move(method), std::move(args)});
}

std::vector<LinuxAccountWrapper::Call> LinuxAccountWrapper::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void LinuxAccountWrapper::WhenIdle(std::function<void()> done) { looper_.Post(std::move(done)); }

std::string LinuxAccountWrapper::GuestId() {
    EncryptedStore& store = Store();
    std::lock_guard lock(mutex_);  // one maker of the first id
    if (auto stored = store.Get(kGuestIdKey); stored && !stored->empty()) return *stored;
    const std::string id = runtime::Guid::NewGuid().ToString('N');
    store.Set(kGuestIdKey, id);
    return id;
}

std::string LinuxAccountWrapper::Identity(std::int32_t provider) {
    const std::string device = options_.deviceId ? options_.deviceId() : LinuxSdkWrapper().DeivceUniqueIdentifier();
    const auto mac = runtime::HmacSha256(device, "provider-" + std::to_string(provider));
    return runtime::ToHex(std::span<const std::uint8_t>(mac.data(), 12));
}

void LinuxAccountWrapper::Initialize() { Record("Initialize", runtime::Json::array()); }

void LinuxAccountWrapper::Authorize(std::int32_t provider, std::shared_ptr<NativeCallback> callback) {
    Record("Authorize", runtime::Json::array({provider}));
    if (provider == kCarrier) {
        const LinuxAccountScript script = Script();
        looper_.Post([callback, script] {
            Deliver(callback, Compact({{"rawData", Compact({{"code", "600001"}, {"msg", "唤起授权页成功"}})}}));
            Deliver(callback, Compact({{"rawData", Compact(script.CarrierResult())}}));
        });
        return;
    }
    auto once = std::make_shared<NativeCallbackOnce>("NativeAccountWrapper.Authorize", std::move(callback));
    runtime::Json answer;
    try {
        const std::string id = provider == kGuest ? std::string() : Identity(provider);
        const std::string nick = "玩家" + id.substr(0, 4);
        switch (provider) {
            case kGuest:
                answer = {{"guest_id", GuestId()}, {"channel", kGuestChannel}};
                break;
            case 1:
                answer = {{"accessToken", "fb-" + id}, {"nickName", nick}};
                break;
            case 2:
                answer = {{"userId", "tw-" + id}, {"nickName", nick}};
                break;
            case 3:
                answer = {{"idToken", "gp-" + id},
                          {"email", "player-" + id.substr(0, 8) + "@example.com"},
                          {"nickName", nick}};
                break;
            // One id for both keys: the login names the player by "user", the bind by "idToken".
            case 4:
                answer = {{"user", "ap-" + id},
                          {"idToken", "ap-" + id},
                          {"authCode", runtime::Guid::NewGuid().ToString('N')},
                          {"nickName", nick}};
                break;
            case 7:
                answer = {{"code", "wx-" + id}};
                break;
            case 8:
                answer = {{"accessToken", "qq-" + id}};
                break;
            case 10:
                answer = {{"kid", "qu-" + id}, {"mac_key", runtime::Guid::NewGuid().ToString('N')}};
                break;
            case 14:
                answer = {{"code", "dy-" + id}};
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        looper_.Post([once, text = std::string(e.what())] { once->Failure(-1, text); });
        return;
    }
    if (answer.is_null()) {
        looper_.Post([once, provider] { once->Failure(-1, "不支持的账号提供商 " + std::to_string(provider)); });
        return;
    }
    looper_.Post([once, text = Compact(answer)] { once->Success(text); });
}

void LinuxAccountWrapper::RegenerateGuestId() {
    Record("RegenerateGuestId", runtime::Json::array());
    EncryptedStore& store = Store();
    std::lock_guard lock(mutex_);
    store.Set(kGuestIdKey, runtime::Guid::NewGuid().ToString('N'));
}

void LinuxAccountWrapper::OpenConsumerService(const std::string& url) {
    Record("OpenConsumerService", runtime::Json::array({url}));
    engine::Debug::Log("[NativeAccount] 打开客服页面: " + url);
}

void LinuxAccountWrapper::ShowToast(const std::string& message) {
    Record("ShowToast", runtime::Json::array({message}));
    engine::Debug::Log("[NativeAccount] Toast: " + message);
}

void LinuxAccountWrapper::EnableAnalysis(const std::string& configJson) {
    auto config = runtime::Json::parse(configJson, nullptr, false);
    if (!config.is_object()) config = runtime::Json::object();
    config.erase("accessKeySecret");  // kept by nobody here
    Record("EnableAnalysis", runtime::Json::array({config}));
    std::lock_guard lock(mutex_);
    analysisEnabled_ = true;
    analysisAppId_ = config.value("app_id", "");
}

void LinuxAccountWrapper::ReportAnalysisEvent(const std::string& eventName, const std::string& paramsJson) {
    auto params = runtime::Json::parse(paramsJson, nullptr, false);
    if (params.is_discarded()) params = paramsJson;
    Record("ReportAnalysisEvent", runtime::Json::array({eventName, params}));
    {
        std::lock_guard lock(mutex_);
        if (!analysisEnabled_) return;
    }
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string line = Compact({{"event", eventName}, {"params", params}, {"time", millis}}) + "\n";
    const auto file = analysisFile();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::lock_guard lock(mutex_);  // one writer at a time keeps lines whole
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << line;
    out.flush();
    if (!out) engine::Debug::LogError("NativeAccount: cannot append to " + file.string());
}

void LinuxAccountWrapper::OpenWeChatMiniGame(const std::string& configJson) {
    auto config = runtime::Json::parse(configJson, nullptr, false);
    Record("OpenWeChatMiniGame", runtime::Json::array({config.is_discarded() ? runtime::Json(configJson) : config}));
}

void LinuxAccountWrapper::OpenUserCenter(std::shared_ptr<NativeUserCenter> handler) {
    Record("OpenUserCenter", runtime::Json::array());
    if (!LinuxUserCenterKit::Instance().Open(std::move(handler)))
        throw std::runtime_error("the user centre is open already");
}

void NativeAccountWrapper::OpenUserCenter(std::shared_ptr<NativeUserCenter>) {
    throw std::runtime_error("this account wrapper has no user centre");
}

}  // namespace android
