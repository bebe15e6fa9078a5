#include "Runtime/Core/PerfAnalyzerAgent.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <utility>

#include "Application.h"
#include "Debug.h"
#include "Runtime/Core/PerfAnalyzerStaticSettings.h"
#include "Runtime/Features/PerfAnalyzerCPU.h"
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Features/PerfAnalyzerCustomFrame.h"
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerMemory.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Features/PerfAnalyzerPacketLossRate.h"
#include "Runtime/Features/PerfAnalyzerReportSign.h"
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"
#include "Runtime/Features/PerfAnalyzerScreenShot.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/Report/PerfAnalyzerSaveReport.h"

namespace zantrel::perfanalyzer {
namespace {

// Read by the entries the game may call from any thread, some many times a frame: constant
// initialised, so reading it needs no guard.
constinit std::atomic<bool> g_isInit{false};

struct AgentState {
    std::shared_ptr<PerfAnalyzer> manager;
};

// Never destroyed: a manager left running at process exit must not be torn down after the
// services it would call during its shut-down are gone.
AgentState& S() {
    static AgentState& state = *new AgentState;
    return state;
}

// Runs a caller's function without letting its exception out of the facade.
void RunGuarded(const std::function<void()>& func) {
    if (!func) return;
    try {
        func();
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

// Operations whose only effect belongs to a feature forward to it; while that feature is not
// part of the run (switch closed, platform, or not in this build) they do nothing.

bool PerfAnalyzerAgent::IsInit() { return g_isInit; }

void PerfAnalyzerAgent::Init(const std::string& token, PerfAnalyzerToken::UploadTypeEnum upType,
                             const std::string& scene, bool showDebugConsole) {
    if (g_isInit) return;
    g_isInit = true;
    if (auto leftOver = std::move(S().manager)) leftOver->Dispose();
    auto manager = std::make_shared<PerfAnalyzer>();
    S().manager = manager;
    manager->Init(token, upType, scene, showDebugConsole);
}

void PerfAnalyzerAgent::Dispose() {
    if (!g_isInit) return;
    g_isInit = false;
    // Kept alive until Dispose returns: it may run inside one of the manager's own callbacks.
    const auto manager = std::move(S().manager);
    if (manager) manager->Dispose();
}

std::shared_ptr<PerfAnalyzer> PerfAnalyzerAgent::Manager() { return S().manager; }

void PerfAnalyzerAgent::SetOnStartFeatureCallBack(std::function<void()> callBack) {
    if (!g_isInit) return;
    PerfAnalyzer::AddOnStartFeature(std::move(callBack));
}

void PerfAnalyzerAgent::SaveReport() {
    if (!g_isInit) return;
    PerfAnalyzerSaveReport::OnSaveReport(false);
    SetSceneSign(PerfAnalyzer::SceneSign());
}

void PerfAnalyzerAgent::SetSceneSign(const std::string& scene) {
    if (!g_isInit || !PerfAnalyzer::IsInit()) return;
    PerfAnalyzer::OnSetSceneSign(scene);
}

bool PerfAnalyzerAgent::IsStartLiveLink() { return PerfAnalyzerStaticSettings::IsStartLiveLink(); }

void PerfAnalyzerAgent::EnabledSample(bool isTrue) {
    if (g_isInit) PerfAnalyzerCPU::OnEnabledSample(isTrue);
}
// The CPU feature runs only after Init, so its own test is the one a sample call needs.
void PerfAnalyzerAgent::BeginSample(const std::string& key) { PerfAnalyzerCPU::OnBeginSample(key); }
void PerfAnalyzerAgent::EndSample(const std::string& key) { PerfAnalyzerCPU::OnEndSample(key); }
void PerfAnalyzerAgent::SetCustomRecorder(int hashCode, float value) {
    if (g_isInit) PerfAnalyzerCustomFrame::OnSetCustomRecorder(hashCode, value);
}
void PerfAnalyzerAgent::NetworkIn(const std::string& sign, int byteCount) {
    if (g_isInit) PerfAnalyzerNetwork::OnNetworkIn(sign, byteCount);
}
void PerfAnalyzerAgent::NetworkOut(const std::string& sign, int byteCount) {
    if (g_isInit) PerfAnalyzerNetwork::OnNetworkOut(sign, byteCount);
}
void PerfAnalyzerAgent::SetPing(std::uint16_t ping) {
    if (g_isInit) PerfAnalyzerNetwork::OnSetPing(ping);
}
void PerfAnalyzerAgent::SetPhysicsPing(std::uint16_t ping) {
    if (g_isInit) PerfAnalyzerNetwork::OnSetPhysicsPing(ping);
}
void PerfAnalyzerAgent::SetTag(const std::string& tag) {
    if (g_isInit) PerfAnalyzerKeyEventMessage::OnSetTag(tag);
}
void PerfAnalyzerAgent::SetLog(const std::string& info) {
    if (g_isInit) PerfAnalyzerKeyEventMessage::OnSetCustomLog(info);
}

void PerfAnalyzerAgent::UseTimeLog(const std::string& tag, const std::function<void()>& func) {
    if (!g_isInit) {
        RunGuarded(func);
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    RunGuarded(func);
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;
    PerfAnalyzerKeyEventMessage::OnSetLogUseTime(tag, static_cast<float>(spent.count()));
}

void PerfAnalyzerAgent::UseMemoryLog(const std::string& tag, const std::function<void()>& func) {
    if (!g_isInit) {
        RunGuarded(func);
        return;
    }
    // Without the memory feature the function just runs.
    PerfAnalyzerMemory::CheckMemoryData(tag, func);
}

void PerfAnalyzerAgent::UseMemoryLogHightLevel(const std::string& tag, const std::function<void()>& func) {
    if (g_isInit && PerfAnalyzer::ProfilerLevel() == PerfAnalyzer::ProfilerLevelEnum::HighLevel) {
        UseMemoryLog(tag, func);
        return;
    }
    RunGuarded(func);
}

void PerfAnalyzerAgent::LoginScene(const std::string& scene) {
    if (!g_isInit) return;
    PerfAnalyzer::OnLoginScene(scene, true);
}

void PerfAnalyzerAgent::SetReportSign(const std::string& reportSign) {
    if (g_isInit && PerfAnalyzer::IsInit()) PerfAnalyzerReportSign::OnSetReportSign(reportSign);
}

void PerfAnalyzerAgent::SetPlayerId(const std::string& id) {
    if (g_isInit) PerfAnalyzer::OnSetPlayerId(id);
}

void PerfAnalyzerAgent::SetTestPlayerId(const std::string& id) {
    if (g_isInit) PerfAnalyzer::OnSetTestPlayerId(id);
}

void PerfAnalyzerAgent::SetQuality(const std::string& quality) {
    if (!g_isInit) return;
    SetLog(quality);
    PerfAnalyzer::SetQualitySign(quality);
}

void PerfAnalyzerAgent::SetGameVersion(const std::string& version) {
    if (g_isInit) PerfAnalyzer::SetGameVersion(version);
}

void PerfAnalyzerAgent::SetProfilerLevel(PerfAnalyzer::ProfilerLevelEnum value) {
    if (g_isInit) PerfAnalyzer::OnSetProfilerLevel(value);
}

void PerfAnalyzerAgent::SetBuildPackageName(const std::string& value) {
    if (g_isInit) PerfAnalyzer::SetBuildPackageName(value);
}

int PerfAnalyzerAgent::GetDeviceUseMemory() { return g_isInit ? DeviceInfoManager::GetDeviceUseMemory() : 0; }

float PerfAnalyzerAgent::GetFps() { return g_isInit ? PerfAnalyzer::Fps() : 0.0f; }

void PerfAnalyzerAgent::EnabledOnlyConsoleSaveReport(bool isAutoSave) {
    if (g_isInit) PerfAnalyzerStaticSettings::SetOnlyConsoleSaveReport(isAutoSave);
}

void PerfAnalyzerAgent::SetLimitMinFramePack(int limitValue) {
    if (g_isInit) PerfAnalyzerStaticSettings::SetLimitMinFramePack(limitValue);
}

void PerfAnalyzerAgent::EnabledSaveLog(bool isTrue) {
    if (g_isInit) PerfAnalyzerStaticSettings::SetSaveLog(isTrue);
}

void PerfAnalyzerAgent::Enabledwarning(bool isTrue) {
    if (g_isInit) PerfAnalyzerStaticSettings::SetSaveWarning(isTrue);
}

void PerfAnalyzerAgent::UseMainThread() {
    if (g_isInit) PerfAnalyzerFrame::OnUseMainThread();
}
void PerfAnalyzerAgent::SetLuaMemory(int value) {
    if (g_isInit) PerfAnalyzerMemory::SetLuaMemory(value);
}
void PerfAnalyzerAgent::SetCustomLabel(const std::string& key, const std::string& value) {
    if (g_isInit) PerfAnalyzerCustomLabel::SetCustomLabel(key, value);
}
void PerfAnalyzerAgent::SetCustomLabel(const std::string& key, int value) {
    if (g_isInit) PerfAnalyzerCustomLabel::SetCustomLabel(key, value);
}
void PerfAnalyzerAgent::SetPointAndRota(const engine::Vector3& point, const engine::Vector3& rota) {
    if (g_isInit) PerfAnalyzerCustomAreaTag::SetPointAndRota(point, rota);
}
void PerfAnalyzerAgent::SetAreaSize(int size) {
    if (g_isInit) PerfAnalyzerCustomAreaTag::SetAreaSize(size);
}
void PerfAnalyzerAgent::StartResourceAssetsCheck() {
    if (g_isInit) PerfAnalyzerResourceCategory::OnStartResourceAssetsCheck();
}

int PerfAnalyzerAgent::GetDeviceLevel() { return DeviceInfoManager::GetDeviceLevel(); }

void PerfAnalyzerAgent::AddListenerOutLossData(const std::string& id, std::function<void(std::uint16_t)> callBack) {
    if (g_isInit) PerfAnalyzerPacketLossRate::OnAddListenerOutLossData(id, std::move(callBack));
}
void PerfAnalyzerAgent::RemoveListenerOutLossData(const std::string& id) {
    if (g_isInit) PerfAnalyzerPacketLossRate::OnRemoveListenerOutLossData(id);
}
void PerfAnalyzerAgent::SetInNetIndex(const std::string& id, std::uint16_t inIndex) {
    if (g_isInit) PerfAnalyzerPacketLossRate::OnInNetIndex(id, inIndex);
}
void PerfAnalyzerAgent::SetOutLossIndex(const std::string& id, std::uint16_t lossIndex) {
    if (g_isInit) PerfAnalyzerPacketLossRate::OnSetOutLossIndex(id, lossIndex);
}
void PerfAnalyzerAgent::ScreenShot() {
    if (g_isInit) PerfAnalyzerScreenShot::OnScreenShot();
}
void PerfAnalyzerAgent::SetScreenShotCallBack(std::function<void(const std::shared_ptr<engine::Texture2D>&)> callBack) {
    if (g_isInit) PerfAnalyzerScreenShot::OnSetScreenShotCallBack(std::move(callBack));
}

std::vector<int> PerfAnalyzerAgent::GetSupportedRefresh() {
    if (!g_isInit) return {999, 60};
    return DeviceInfoManager::GetSupportedRefresh();
}

int PerfAnalyzerAgent::GetCurrentRefreshRate() {
    if (!g_isInit) return engine::Application::targetFrameRate();
    return DeviceInfoManager::GetCurrentRefreshRate();
}

void PerfAnalyzerAgent::SetFpsCustomBtn(const std::string& name, std::function<void(int)> callBack) {
    if (g_isInit) Message_DebugConsole::FpsCustomBtn::Send(name, std::move(callBack));
}

void PerfAnalyzerAgent::ChangeFpsCustomBtnName(int id, const std::string& name) {
    if (g_isInit) Message_DebugConsole::ChangeFpsCustomBtnName::Send(id, name);
}

}  // namespace zantrel::perfanalyzer
