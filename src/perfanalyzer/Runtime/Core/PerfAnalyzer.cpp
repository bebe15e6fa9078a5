/*
 * Runs the analyzer from token check to shut-down and keeps the process-wide figures behind the
 * static getters. Init creates the host and the remote configuration, whose answer leads to
 * StartFeature or StartQuit. StartFeature builds the features in catalogue order and registers
 * OnUpdate, which steps them each frame and, when a period closes, advances the counters and may
 * end the report. Features and timers belong to the instance, while the figures sit in one shared
 * struct. A feature or callback may shut the analyzer down in mid-call, so loops recheck started_
 * and entry points hold a shared pointer to the manager.
 */
#include "Runtime/Core/PerfAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <optional>
#include <utility>

#include "Application.h"
#include "Debug.h"
#include "GameObject.h"
#include "Guid.h"
#include "Hash.h"
#include "Object.h"
#include "Player.h"
#include "PlayerPrefs.h"
#include "Runtime/Config/PerfanalyzerConfigManager.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerFeatureCatalog.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/DeviceInfo/DeviceSystemInfo.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Host/UpdateRegister.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/Report/PerfAnalyzerSaveReport.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

constexpr const char* kTestPlayerIdKey = "PerfanalyzerID";

struct ManagerStatics {
    bool isDevelopment = false;
    PerfAnalyzer* perfAnalyzer = nullptr;
    std::string gameVersion;
    std::string buildPackageName;
    std::string deviceModel;
    std::string sceneSign;
    std::string qualitySign;
    std::string localPlayerId;
    std::optional<std::string> playerId;  // the device model until set
    std::uint16_t frameIndex = 0;
    float fps = 0.0f;
    float countAllFps = 0.0f;
    bool isInit = false;
    std::int64_t groupId = 0;
    PerfAnalyzer::ProfilerLevelEnum profilerLevel = PerfAnalyzer::ProfilerLevelEnum::LowLevel;
    std::vector<std::function<void()>> onStartFeature;
};

// Kept apart from ManagerStatics, so neither ResetStatics nor a shut-down removes the observer.
std::function<void()>& ReportEndObserver() {
    static std::function<void()> observer;
    return observer;
}

// The observer is copied before the call, so it may replace or remove itself while running. An
// exception is logged and goes no further, because a restart or shut-down must still finish.
void NotifyReportEnd() {
    const auto observer = ReportEndObserver();
    if (!observer) return;
    try {
        observer();
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
    }
}

// Built on first use, so other static initialisers can call the setters without depending on
// initialisation order.
ManagerStatics& S() {
    static ManagerStatics statics;
    return statics;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// The text takes 19 characters plus the terminator, well within the buffer. It carries no time
// zone and serves here only as input to the group id hash.
std::string LocalSortableTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

PerfAnalyzer::PerfAnalyzer() = default;

// Covers an owner that drops the manager without calling Dispose; after an explicit Dispose the
// second call returns at once.
PerfAnalyzer::~PerfAnalyzer() { Dispose(); }

bool PerfAnalyzer::IsDevelopment() { return S().isDevelopment; }
void PerfAnalyzer::SetIsDevelopment(bool value) { S().isDevelopment = value; }
PerfAnalyzer* PerfAnalyzer::Running() { return S().perfAnalyzer; }
bool PerfAnalyzer::IsInit() { return S().isInit; }
std::uint16_t PerfAnalyzer::FrameIndex() { return S().frameIndex; }
float PerfAnalyzer::Fps() { return S().fps; }
float PerfAnalyzer::CountAllFps() { return S().countAllFps; }
int PerfAnalyzer::AvgFps() { return CountAvgFps(S().countAllFps, S().frameIndex); }
std::string PerfAnalyzer::DeviceModel() { return S().deviceModel; }
std::int64_t PerfAnalyzer::GroupId() { return S().groupId; }
std::string PerfAnalyzer::SceneSign() { return S().sceneSign; }
std::string PerfAnalyzer::Quality() { return S().qualitySign; }
std::string PerfAnalyzer::BuildPackageName() { return S().buildPackageName; }
PerfAnalyzer::ProfilerLevelEnum PerfAnalyzer::ProfilerLevel() { return S().profilerLevel; }

// A stored tester id wins. Otherwise the device model is read once and cached in playerId, so
// later calls return the same text until OnSetPlayerId replaces it.
std::string PerfAnalyzer::PlayerId() {
    if (!S().localPlayerId.empty()) return S().localPlayerId;
    if (!S().playerId) S().playerId = DeviceSystemInfo::DeviceModel();
    return *S().playerId;
}

std::string PerfAnalyzer::GameVersion() {
    return S().gameVersion.empty() ? DeviceInfoManager::GetVersion() : S().gameVersion;
}

// Rates that add up to 119 over 2 periods give 59.5, returned as 5950. Index 0 is answered first
// to avoid a division by zero.
int PerfAnalyzer::CountAvgFps(float allFps, std::uint16_t index) {
    if (index == 0) return 1;
    return static_cast<std::int32_t>(std::floor(allFps / static_cast<float>(index) * 100.0f));
}

float PerfAnalyzer::GetReportUseTime() {
    const PerfAnalyzer* running = S().perfAnalyzer;
    if (!S().isInit || !running) return 0.0f;
    return static_cast<float>(std::max(running->reportUseTime_, 1.0));
}

// The index moves on after both passes, as in OnUpdate, so features see the index of the period
// being closed. The frame data is sent after that, with the index already advanced.
void PerfAnalyzer::SaveFrameData() {
    PerfAnalyzer* running = S().perfAnalyzer;
    if (!S().isInit || !running) return;
    running->ForEachFeature([](IFeature& feature) { feature.Update(true); });
    running->ForEachFeature([](IFeature& feature) { feature.LateUpdate(true); });
    S().frameIndex = static_cast<std::uint16_t>(S().frameIndex + 1);
    PerfAnalyzerFrame::SendFrameData();
}

void PerfAnalyzer::ALLReStart() {
    PerfAnalyzer* running = S().perfAnalyzer;
    if (S().isInit && running) running->ReStart();
}

void PerfAnalyzer::UpdateLocalPlayerId() { S().localPlayerId = engine::PlayerPrefs::GetString(kTestPlayerIdKey, ""); }

void PerfAnalyzer::SetReportEndObserver(std::function<void()> observer) { ReportEndObserver() = std::move(observer); }

// Empty functions are dropped here, so StartFeature can call each entry unchecked. One added after
// StartFeature has copied the list is not run by that start-up.
void PerfAnalyzer::AddOnStartFeature(std::function<void()> callBack) {
    if (callBack) S().onStartFeature.push_back(std::move(callBack));
}

// The save comes before the sign changes, so the finished report is still saved under the scene it
// was recorded in. A repeated sign does nothing, which keeps a scene reload from cutting a report
// short.
void PerfAnalyzer::OnLoginScene(const std::string& scene, bool isSaveReport) {
    if (!S().isInit || scene == S().sceneSign) return;
    if (isSaveReport) PerfAnalyzerSaveReport::OnSaveReport(true);
    OnSetSceneSign(scene);
    PerfAnalyzerAgent::SetTag(scene);
}

// The key event goes out first, so SceneSign still returns the previous scene during that call.
void PerfAnalyzer::OnSetSceneSign(const std::string& scene) {
    PerfAnalyzerKeyEventMessage::OnSetScene(scene);
    S().sceneSign = scene;
}

// Before start-up the id is just stored; the message is sent only once the analyzer runs.
void PerfAnalyzer::OnSetPlayerId(const std::string& id) {
    S().playerId = id;
    if (S().isInit) Message_DebugConsole::SetPlayerId::Send(id);
}

// Writes the preference and then reads it back, so the cached tester id matches what is stored
// before the change is announced.
void PerfAnalyzer::OnSetTestPlayerId(const std::string& id) {
    engine::PlayerPrefs::SetString(kTestPlayerIdKey, id);
    UpdateLocalPlayerId();
    OnSetPlayerId(id);
}

void PerfAnalyzer::OnSetProfilerLevel(ProfilerLevelEnum value) {
    S().profilerLevel = value;
    if (S().isInit) Message_DebugConsole::ProfilerLevelChange::Send(value == ProfilerLevelEnum::HighLevel ? 1 : 0);
}

void PerfAnalyzer::SetGameVersion(const std::string& version) { S().gameVersion = version; }
void PerfAnalyzer::SetBuildPackageName(const std::string& value) { S().buildPackageName = value; }
void PerfAnalyzer::SetQualitySign(const std::string& quality) { S().qualitySign = quality; }

// Replaces the whole struct, including the started flag and the running manager, without disposing
// of that manager.
void PerfAnalyzer::ResetStatics() { S() = ManagerStatics{}; }

// Needs a manager owned by a shared_ptr, otherwise shared_from_this throws. The local owner keeps
// the object alive when PerfAnalyzerAgent::Dispose drops its reference on a failed check. isInit
// stays false until the configuration answers, so passing this method does not mean the features
// exist.
void PerfAnalyzer::Init(const std::string& token, PerfAnalyzerToken::UploadTypeEnum upType, const std::string& scene,
                        bool showDebugConsole) {
    const auto self = shared_from_this();
    if (S().isInit) return;
    if (!PerfAnalyzerToken::InitToken(token, upType)) {
        engine::Debug::LogError("[Perfanalyzer] Token 错误:" + token);
        PerfAnalyzerAgent::Dispose();
        return;
    }
    if (!engine::Player::Current()) {
        engine::Debug::LogError("[Perfanalyzer] 启动失败: no running player");
        PerfAnalyzerAgent::Dispose();
        return;
    }

    hostObj_ = engine::GameObject::Create("[PerfAnalyzer]");
    host_ = hostObj_->AddComponent<PerfAnalyzerHost>();
    host_->Init();

    // The manager owns funcManager_, so strong captures would form a cycle and neither would be
    // freed. If the manager is gone when the answer comes, the callback does nothing.
    const std::weak_ptr<PerfAnalyzer> weak = self;
    funcManager_ = std::make_shared<PerfanalyzerConfigManager>(
        [weak, scene, showDebugConsole] {
            if (const auto manager = weak.lock()) manager->StartFeature(scene, showDebugConsole);
        },
        [weak] {
            if (const auto manager = weak.lock()) manager->StartQuit();
        });
}

// The order matters: the flags and the running manager are set first because OnLoginScene does
// nothing while isInit is false.
void PerfAnalyzer::StartFeature(const std::string& scene, bool showDebugConsole) {
    const auto self = shared_from_this();
    started_ = true;
    S().isInit = true;
    S().perfAnalyzer = this;
    // Starts the first period now; left at zero, the first rate would be divided by the whole
    // engine running time.
    fpsLastInterval_ = Now();
    // Must precede InitGroupId, which hashes the model into the id.
    S().deviceModel = DeviceSystemInfo::DeviceModel();
    DeviceInfoManager::Instance()->Init();

    // Dispose removes these three listeners by the same id, object and method, so a listener added
    // here needs its counterpart there.
    MessageManager::AddListener(Message_DebugConsole::ClosePerfanalyzer::kId,
                                MessageManager::Listener(this, &PerfAnalyzer::OnClosePerfanalyzer));
    MessageManager::AddListener(Message_DebugConsole::GetProfilerLevel::kId,
                                MessageManager::Listener(this, &PerfAnalyzer::OnGetProfilerLevel));
    MessageManager::AddListener(Message_DebugConsole::SetProfilerLevel::kId,
                                MessageManager::Listener(this, &PerfAnalyzer::OnSetProfilerLevelMessage));

    InitGroupId();
    InitFeature(showDebugConsole);
    // No report has begun yet, so false keeps the scene change from saving one.
    OnLoginScene(scene, false);
    Start();

    if (PerfanalyzerConfigManager::OnCheckOpen(4)) {
        engine::Debug::Log("[Perfanalyzer] UseThread");
    } else {
        engine::Debug::Log("[Perfanalyzer] UseMainThread");
        PerfAnalyzerAgent::UseMainThread();
    }
    if (showDebugConsole && host_) host_->ShowView();
    // Registered once the feature list is complete, so the first frame starts all of them
    // together.
    UpdateRegister::AddUpdate(UpdateDelegate(this, &PerfAnalyzer::OnUpdate));
    engine::Debug::Log("[PerfAnalyzer] 启动");

    // Iterates over a copy, because a callback may add another or shut the analyzer down, and
    // Dispose clears the original list.
    const auto callbacks = S().onStartFeature;
    for (const auto& callBack : callbacks) {
        try {
            callBack();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
        if (!started_) return;  // a callback shut the analyzer down
    }

    // A switch is open unless the reply closes it, so the longer interval applies only when the
    // upload type is not Dev and switch 31 was closed.
    const bool everySecond = PerfAnalyzerToken::GetUploadType() == PerfAnalyzerToken::UploadTypeEnum::Dev ||
                             PerfanalyzerConfigManager::OnCheckOpen(31);
    DeviceInfoManager::SetUpdateCallStaticTime(everySecond ? 1000 : 30000);
    // Switch 30 counts only in development builds; elsewhere false is passed whatever the server
    // replied.
    DeviceInfoManager::CloseFunc(PerfanalyzerConfigManager::OnCheckOpen(26), PerfanalyzerConfigManager::OnCheckOpen(27),
                                 PerfanalyzerConfigManager::OnCheckOpen(28), PerfanalyzerConfigManager::OnCheckOpen(29),
                                 S().isDevelopment ? PerfanalyzerConfigManager::OnCheckOpen(30) : false);
}

void PerfAnalyzer::StartQuit() {
    const auto self = shared_from_this();
    PerfAnalyzerAgent::Dispose();
    engine::Debug::Log("[PerfAnalyzer] 启动 - 退出");
}

// Catalogue order becomes the order of features_, and so the order in which features are started,
// updated and cleared. A row that meets its condition can still be refused by its switch in
// AddFeature.
void PerfAnalyzer::InitFeature(bool showDebugConsole) {
    using Condition = PerfAnalyzerFeatureCatalog::Condition;
    for (const auto& row : PerfAnalyzerFeatureCatalog::Rows()) {
        bool create = true;
        switch (row.condition) {
            case Condition::Always:
                break;
            case Condition::MobilePlatform:
                create = DeviceInfoManager::IsMobilePlatform();
                break;
            case Condition::AsyncGPUReadback:
                create = DeviceSystemInfo::Get().supportsAsyncGPUReadback && !DeviceInfoManager::IsWebGL();
                if (!create) PerfAnalyzerAgent::SetLog("截图功能已关闭：设备不支持异步GPU回读");
                break;
            case Condition::DebugConsole:
                create = showDebugConsole;
                break;
        }
        if (create) AddFeature(row.sign);
    }
}

// A closed switch, an unknown sign, an empty maker result or an exception leaves out this one
// feature and start-up goes on. The feature joins the list only after Init returns, so no
// half-initialised feature is stepped.
void PerfAnalyzer::AddFeature(const std::string& sign) {
    if (!PerfanalyzerConfigManager::OnCheckOpen(sign)) {
        engine::Debug::Log("[Perfanalyzer]CloseFeature: " + sign);
        return;
    }
    const auto maker = PerfAnalyzerFeatureCatalog::Find(sign);
    if (!maker) return;
    std::shared_ptr<IFeature> feature;
    try {
        feature = maker();
        if (!feature) return;
        feature->Init(this, sign);
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
        return;
    }
    features_.push_back(std::move(feature));
}

// An exception from one feature is logged and the next still gets its step.
template <class Step>
void PerfAnalyzer::ForEachFeature(Step step) {
    // A feature may shut the analyzer down (which empties the list) while it is called.
    for (std::size_t i = 0; i < features_.size() && started_; ++i) {
        // This copy keeps the feature alive until its step returns, even if Dispose empties
        // features_ meanwhile.
        const auto feature = features_[i];
        try {
            step(*feature);
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
}

void PerfAnalyzer::OnUpdate(float) {
    const auto self = shared_from_this();
    if (!started_) return;
    // Refreshed before the features run, so GetReportUseTime is current for this frame.
    reportUseTime_ = Now() - reportStartTime_;
    // Start runs here rather than in StartFeature, so features begin after the start-up callbacks
    // and the device-info settings are done.
    if (!isAllStart_) {
        ForEachFeature([](IFeature& feature) { feature.Start(); });
        isAllStart_ = true;
    }
    const bool isChangeFrame = CheckFPS();
    ForEachFeature([isChangeFrame](IFeature& feature) { feature.Update(isChangeFrame); });
    ForEachFeature([isChangeFrame](IFeature& feature) { feature.LateUpdate(isChangeFrame); });
    // Tests started_ again, since a feature may have shut the analyzer down above and the counters
    // Dispose reset must stay at zero.
    if (!started_ || !isChangeFrame) return;
    // The limit test below is strict: index 8000 still belongs to the report, and the period that
    // brings it to 8001 ends it.
    S().frameIndex = static_cast<std::uint16_t>(S().frameIndex + 1);
    S().countAllFps += S().fps;
    // A full report is saved (which begins the next) rather than dropped, when saves may run.
    if (S().frameIndex > kMaxFrameIndex && !PerfAnalyzerSaveReport::OnSaveFullReport()) ReStart();
}

// The rate is divided by the time that really passed, not by the nominal period. If the 13th frame
// arrives 0.52 s after the last close, the result is 13 / 0.52 = 25. Until a period closes,
// S().fps keeps the previous value.
bool PerfAnalyzer::CheckFPS() {
    fpsFrames_ += 1.0;
    const double now = Now();
    if (now > fpsLastInterval_ + kPeriodSeconds) {
        S().fps = static_cast<float>(fpsFrames_ / (now - fpsLastInterval_));
        fpsFrames_ = 0.0;
        fpsLastInterval_ = now;
        return true;
    }
    return false;
}

// Resets the report's counters but not the period timer, so a period already under way runs on
// into the new report.
void PerfAnalyzer::Start() {
    S().frameIndex = 0;
    S().countAllFps = 0.0f;
    reportUseTime_ = 0.0;
    reportStartTime_ = Now();
    PerfAnalyzerKeyEventMessage::OnSetNowTimeLog("报告开始");
    PerfAnalyzerAgent::SetLog("设备名称:" + DeviceSystemInfo::DeviceName());
    PerfAnalyzerAgent::SetLog("目标帧率：" + std::to_string(engine::Application::targetFrameRate()));
}

// The observer is told first, while the features still hold the old report. Two passes follow, so
// ReStartEnd can rely on every feature having been offered ReStart. The final check keeps a
// shut-down during those passes from beginning another report.
void PerfAnalyzer::ReStart() {
    NotifyReportEnd();
    // Native memory has no collector to ask for a full collection before a new report.
    ForEachFeature([](IFeature& feature) { feature.ReStart(); });
    ForEachFeature([](IFeature& feature) { feature.ReStartEnd(); });
    if (started_) Start();
}

// Packs the first 8 digest bytes into one number with byte 0 lowest: a digest starting 02 01,
// followed by six zero bytes, gives 0x0102 = 258. When byte 7 is 0x80 or more, the signed id is
// negative.
void PerfAnalyzer::InitGroupId() {
    const std::string text = runtime::Guid::NewGuid().ToString('D') + S().deviceModel + LocalSortableTime();
    const auto digest = runtime::Md5(text);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | digest[static_cast<std::size_t>(i)];
    S().groupId = static_cast<std::int64_t>(value);
}

// disposed_ is set before any other work, so a nested call from a feature or the observer returns
// at once, and a disposed manager cannot be disposed of again.
void PerfAnalyzer::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Called from the destructor, this lock yields null, where shared_from_this would throw. In
    // other calls it keeps the manager alive to the end of the method.
    const auto self = weak_from_this().lock();

    if (host_) {
        host_->Clear();
        // The object is destroyed only while a player is running and the engine has not already
        // removed it.
        if (engine::Player::Current() && engine::IsAlive(hostObj_)) engine::Object::Destroy(hostObj_);
    }
    host_.reset();
    hostObj_.reset();
    S().onStartFeature.clear();

    if (!started_) {
        // Shut down while configuring: the fetch and the device-info sampling it began go too,
        // so no thread of this run outlives it.
        if (funcManager_) funcManager_->Clear();
        funcManager_.reset();
        DeviceInfoManager::Clear();
        return;
    }

    NotifyReportEnd();
    // Cleared before the features go, so a ForEachFeature loop further up the call stack stops
    // instead of stepping cleared features.
    started_ = false;
    S().isInit = false;
    S().frameIndex = 0;
    S().fps = 0.0f;
    // A plain loop is needed, because ForEachFeature would stop at once now that started_ is
    // false.
    for (const auto& feature : features_) {
        try {
            feature->Clear();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
    features_.clear();

    MessageManager::RemoveListener(Message_DebugConsole::ClosePerfanalyzer::kId,
                                   MessageManager::Listener(this, &PerfAnalyzer::OnClosePerfanalyzer));
    MessageManager::RemoveListener(Message_DebugConsole::GetProfilerLevel::kId,
                                   MessageManager::Listener(this, &PerfAnalyzer::OnGetProfilerLevel));
    MessageManager::RemoveListener(Message_DebugConsole::SetProfilerLevel::kId,
                                   MessageManager::Listener(this, &PerfAnalyzer::OnSetProfilerLevelMessage));
    DeviceInfoManager::Clear();
    MessageManager::Dispose();

    if (funcManager_) funcManager_->Clear();
    funcManager_.reset();
    // The pointer is reset only if it is still this manager, so disposing of an old one late does
    // not unset its successor.
    if (S().perfAnalyzer == this) S().perfAnalyzer = nullptr;
    isAllStart_ = false;
}

// The local owner keeps the manager alive while the agent disposes of it from inside this handler.
void PerfAnalyzer::OnClosePerfanalyzer(const IAbsMessageDoc&) {
    const auto self = shared_from_this();
    PerfAnalyzerAgent::Dispose();
}

// The cast relies on the listener being registered under GetProfilerLevel's own id. The answer is
// 1 for high and 0 for low, matching ProfilerLevelChange.
void PerfAnalyzer::OnGetProfilerLevel(const IAbsMessageDoc& message) {
    const auto& request = static_cast<const Message_DebugConsole::GetProfilerLevel&>(message);
    if (request.callBack) request.callBack(S().profilerLevel == ProfilerLevelEnum::HighLevel ? 1 : 0);
}

// Any level other than 0 counts as high, so 2 and -1 both select HighLevel. The change goes
// through OnSetProfilerLevel, which also announces it.
void PerfAnalyzer::OnSetProfilerLevelMessage(const IAbsMessageDoc& message) {
    const auto& request = static_cast<const Message_DebugConsole::SetProfilerLevel&>(message);
    OnSetProfilerLevel(request.level != 0 ? ProfilerLevelEnum::HighLevel : ProfilerLevelEnum::LowLevel);
}

}  // namespace zantrel::perfanalyzer
