/*
 * Turns the running session into report files, keeps them in a queue that survives on disk, and
 * uploads them one at a time from the front. SaveReport has the frame data serialized,
 * SaveReportForFrameBytes joins it with the metadata header, and the result goes to a small memory
 * cache, a file and the list file. UploadEvent, run on each update, moves upLoadState_ from Wait
 * to UpLoading and back; upload results merely record Success or Error, and the next UploadEvent
 * past waitTime_ acts on them. OnInit must come first, since it creates buffer_ and registers the
 * instance that the static entry points use.
 */
#include "Runtime/Report/PerfAnalyzerSaveReport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "Application.h"
#include "AtomicFile.h"
#include "Debug.h"
#include "Format.h"
#include "HttpTransport.h"
#include "Json.h"
#include "MainThread.h"
#include "Networking/WebRequest.h"
#include "SystemInfo.h"
#include "Time.h"
#include "Utf.h"
#include "Runtime/Config/PerfAnalyzerTimeData.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Core/PerfAnalyzerJson.h"
#include "Runtime/Core/PerfAnalyzerStaticSettings.h"
#include "Runtime/Core/PerfAnalyzerToken.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/DeviceInfo/DeviceSystemInfo.h"
#include "Runtime/Features/PerfAnalyzerBatteryLevel.h"
#include "Runtime/Features/PerfAnalyzerCPU.h"
#include "Runtime/Features/PerfAnalyzerCrash.h"
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Features/PerfAnalyzerGCFrame.h"
#include "Runtime/Features/PerfAnalyzerGFX.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerLog.h"
#include "Runtime/LiveLink/PerfAnalyzerLiveLink.h"
#include "Runtime/Features/PerfAnalyzerMemory.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Features/PerfAnalyzerPacketLossRate.h"
#include "Runtime/Features/PerfAnalyzerReportSign.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"

namespace zantrel::perfanalyzer {
namespace fs = std::filesystem;
namespace {

// The report pointer does not own its object. The transport override sits here rather than in the
// store, so it can be set before a store exists and outlasts each one.
struct StoreStatics {
    PerfAnalyzerSaveReport* report = nullptr;
    PerfAnalyzerSaveReport::Transport transportOverride;
};

// The object is allocated once and not deleted, so it is still valid for a store whose destructor
// runs during program exit.
StoreStatics& S() {
    static StoreStatics& statics = *new StoreStatics;
    return statics;
}

// waitTime_ and uploadingLimitTime_ are both points on this clock, in seconds, so they may be
// compared with no other time source.
double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

bool Reachable() { return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable; }

void State(const std::string& line) { Message_DebugConsole::SaveReportState::Send(line); }

using Convert = PerfAnalyzerConvert;

// Separates the values with commas and no spaces: 60, 90 and 120 give "60,90,120", and an empty
// list gives an empty string.
std::string Join(const std::vector<int>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) text += ",";
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace

std::string_view to_string(ReportType type) { return type == ReportType::AppKill ? "AppKill" : "Normal"; }

// Affects uploads that go through Send, not the WebGL path. Passing an empty transport brings back
// the built-in one.
void PerfAnalyzerSaveReport::SetTransportOverride(Transport transport) { S().transportOverride = std::move(transport); }

PerfAnalyzerSaveReport::PerfAnalyzerSaveReport() = default;

// Upload completions hold a weak reference to alive_, so one that arrives after destruction
// returns before it touches a member.
PerfAnalyzerSaveReport::~PerfAnalyzerSaveReport() {
    *alive_ = false;
    // Cleared only if it still names this object, because another store may have registered itself
    // in OnInit since then.
    if (S().report == this) S().report = nullptr;
}

bool PerfAnalyzerSaveReport::IsInit() { return S().report != nullptr; }
PerfAnalyzerSaveReport* PerfAnalyzerSaveReport::Running() { return S().report; }

// An automatic save passes the settings check and the minimum frame count; a requested one skips
// both and is held only to the three-frame floor in SaveReport.
void PerfAnalyzerSaveReport::OnSaveReport(bool isAuto) {
    auto* report = Running();
    if (!report) return;
    if (isAuto) {
        report->AutoSaveReport(true);
    } else {
        report->SaveReport(false);
    }
}

// True means that the save was requested, not that a report was written: SaveReport still returns
// early below three frames and logs its own failures.
bool PerfAnalyzerSaveReport::OnSaveFullReport() {
    auto* report = Running();
    if (!report || PerfAnalyzerStaticSettings::IsOnlyConsoleSaveReport() ||
        PerfAnalyzerStaticSettings::IsStartLiveLink()) {
        return false;
    }
    report->SaveReport(false);
    return true;
}

// Leaves the buffer untouched when no store is running, so a caller can tell this case by its
// being empty.
void PerfAnalyzerSaveReport::OnGetMetaData(ByteBuffer& byteBuffer) {
    if (auto* report = Running()) report->GetMetaData(byteBuffer);
}

// Takes header and frame bytes that are already serialized, so neither the current session nor
// metaData_ is read. The AppKill type is written into the file and tells it from a normal report.
void PerfAnalyzerSaveReport::OnSaveReportForPersistentDataSync(const std::vector<std::uint8_t>& metaBytes,
                                                               const std::vector<std::uint8_t>& frameBytes) {
    if (auto* report = Running()) report->SaveReportForFrameBytes(metaBytes, frameBytes, ReportType::AppKill);
}

// Joins device model, milliseconds and a random number from 0 to 99999, then lower-cases the text
// and drops white space. With model "Model A", 1234 ms and 56 the title is "modela123456". The
// random part keeps two titles made in the same millisecond apart in nearly all cases. The
// generator is a shared static without a lock, so calls must not overlap.
std::string PerfAnalyzerSaveReport::GetUrlTitle() {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 99999);
    std::string title = PerfAnalyzer::DeviceModel() + std::to_string(PerfAnalyzerTimeData::GetMillisecond()) +
                        std::to_string(pick(random));
    std::string out;
    for (const char c : runtime::ToLowerInvariant(title)) {
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

// Keeps lower-case ASCII letters, digits, dot, underscore and hyphen, and drops the rest,
// including upper-case letters and the bytes of non-ASCII characters. "ab/c(1)" becomes
// "abc1.json", an empty title "report.json". IsReportPath relies on the ".json" ending.
std::string PerfAnalyzerSaveReport::FileNameOf(const std::string& title) {
    std::string name;
    for (const char c : title) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '.' || c == '_' || c == '-') name += c;
    }
    // Dots alone would name the folder or its parent.
    if (name.find_first_not_of('.') == std::string::npos) name = "report" + name;
    return name + ".json";
}

// Texts of up to 13 UTF-16 units are only trimmed; longer ones are first cut to 14 units. "OpenGL
// ES 3.2 build 7" is cut after the space that follows 3.2, and trimming leaves "OpenGL ES 3.2".
std::string PerfAnalyzerSaveReport::MaxVersionOf(const std::string& version) {
    return runtime::Trim(runtime::Utf16Length(version) > 13 ? runtime::Utf16Substring(version, 0, 14) : version);
}

// Each listener and callback added here has its counterpart in OnClear; add new ones in both
// places, or the bus would keep calling a store that has been shut down.
void PerfAnalyzerSaveReport::OnInit() {
    S().report = this;
    upLoadState_ = UploadState::Wait;
    // SaveReportFile dereferences this buffer without a check, so no save may run before this
    // line.
    buffer_.emplace(512);
    // Brings back the reports left unsent by an earlier session. Only their paths are loaded; the
    // contents are read from disk when their turn to upload comes.
    GetReportList();
    MessageManager::AddListener(Message_DebugConsole::SaveReport::kId,
                                MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnSaveReportMessage));
    MessageManager::AddListener(Message_DebugConsole::ClearReport::kId,
                                MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnClearReportMessage));
    MessageManager::AddListener(Message_DebugConsole::CheckSaveUID::kId,
                                MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnCheckSaveUIDMessage));
    MessageManager::AddListener(Message_DebugConsole::GetProtoVersion::kId,
                                MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnGetProtoVersionMessage));
    PerfAnalyzerHost::AddApplicationFocusCallBack(
        PerfAnalyzerHost::FocusAction(this, &PerfAnalyzerSaveReport::OnApplicationFocus));
}

// The metadata is taken once per report, at the start and again after each restart, so each report
// gets its own title, start time and group index.
void PerfAnalyzerSaveReport::OnStart() { CreateMetaData(); }
void PerfAnalyzerSaveReport::OnReStartEnd() { CreateMetaData(); }

// Sets the defaults for the next report. The automatic flag holds until SaveReport overwrites it,
// so a header fetched through OnGetMetaData before that is marked automatic.
void PerfAnalyzerSaveReport::OnReStart() {
    isAutoSaveReport_ = true;
    isAppFocusFalse_ = false;
}

void PerfAnalyzerSaveReport::OnUpdate(bool) { UploadEvent(); }

// Undoes OnInit. Listeners are removed by building the same object and method pair that was used
// to add them.
void PerfAnalyzerSaveReport::OnClear() {
    MessageManager::RemoveListener(Message_DebugConsole::SaveReport::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnSaveReportMessage));
    MessageManager::RemoveListener(Message_DebugConsole::ClearReport::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnClearReportMessage));
    MessageManager::RemoveListener(Message_DebugConsole::CheckSaveUID::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnCheckSaveUIDMessage));
    MessageManager::RemoveListener(Message_DebugConsole::GetProtoVersion::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerSaveReport::OnGetProtoVersionMessage));
    PerfAnalyzerHost::RemoveApplicationFocusCallBack(
        PerfAnalyzerHost::FocusAction(this, &PerfAnalyzerSaveReport::OnApplicationFocus));
    // Only the copies in memory go. The report files and the list file stay on disk, where the
    // next OnInit finds them.
    reportList_.clear();
    reportListData_.clear();
    cacheOrder_.clear();
    if (buffer_) buffer_->Dispose();
    buffer_.reset();
    ++attempt_;  // a result still on its way is dropped
    http_.reset();
    DisposeWebUpload();
    if (S().report == this) S().report = nullptr;
}

// Collects the values that are fixed when a report begins. Counters that change during the session
// are read later, in GetMetaData.
void PerfAnalyzerSaveReport::CreateMetaData() {
    ++groupIndex_;
    // Starts from an empty record so that nothing from the previous report carries over.
    metaData_ = MetaData{};
    metaData_.groupIndex = groupIndex_;
    metaData_.groupId = PerfAnalyzer::GroupId();
    metaData_.title = GetUrlTitle();
    metaData_.getSecond = PerfAnalyzerTimeData::GetServerTime();
    metaData_.GameVersion = PerfAnalyzer::GameVersion();

    const auto facts = DeviceSystemInfo::Get();
    metaData_.graphicsMemorySize = engine::SystemInfo::graphicsMemorySize();
    metaData_.systemMemorySize = facts.systemMemorySize;
    metaData_.processorFrequency = facts.processorFrequency;
    metaData_.processorCount = facts.processorCount;
    metaData_.graphicsDeviceVersion = engine::SystemInfo::graphicsDeviceVersion();
    metaData_.processorType = facts.processorType;
    metaData_.deviceName = facts.deviceName;
    metaData_.graphicsDeviceName = engine::SystemInfo::graphicsDeviceName();
    metaData_.operatingSystem = facts.operatingSystem;
    metaData_.systemLanguage = std::string(engine::to_string(engine::systemLanguage()));
    metaData_.platform = std::string(engine::to_string(engine::Application::platform()));
    metaData_.targetFrameRate = engine::Application::targetFrameRate();

    metaData_.deviceModel = PerfAnalyzer::DeviceModel();
    // The part before the first space: "Alpha X1" gives "Alpha". Without a space, find returns
    // npos and substr keeps the whole model.
    metaData_.device = metaData_.deviceModel.substr(0, metaData_.deviceModel.find(' '));

    metaData_.deviceLevel = DeviceInfoManager::GetDeviceLevelString();
    metaData_.CurrentNetType = DeviceInfoManager::GetCurrentNetType();
    metaData_.operatorName = DeviceInfoManager::GetOperatorName();
    metaData_.totalStorageSpace = DeviceInfoManager::GetTotalStorageSpace();
    metaData_.freeStorageSpace = DeviceInfoManager::GetFreeStorageSpace();
    metaData_.supportedRefresh = Join(DeviceInfoManager::GetSupportedRefresh());
    metaData_.currentRefreshRate = DeviceInfoManager::GetCurrentRefreshRate();
    metaData_.maxSupportedRefreshRate = DeviceInfoManager::GetMaxSupportedRefresh();
    metaData_.deviceSoC = DeviceInfoManager::GetDeviceSoC();

    metaData_.graphicsDeviceMaxVersion = MaxVersionOf(metaData_.graphicsDeviceVersion);
}

// Does nothing when saving is left to the console or the live link is set to start; SaveReport
// itself does not look at these settings.
void PerfAnalyzerSaveReport::AutoSaveReport(bool useLimitMinFrame) {
    if (PerfAnalyzerStaticSettings::IsOnlyConsoleSaveReport() || PerfAnalyzerStaticSettings::IsStartLiveLink()) return;
    SaveReport(useLimitMinFrame);
}

// Ends the current report: flushes its frames, writes and queues the file, tries an upload and
// restarts the session. The two early returns skip the restart, so a report that is too short
// simply goes on collecting.
void PerfAnalyzerSaveReport::SaveReport(bool useLimitMinFrame) {
    const std::uint16_t frameIndex = PerfAnalyzer::FrameIndex();
    State(std::string("开始保存数据：") + (useLimitMinFrame ? "True" : "False") + " -- " + std::to_string(frameIndex));
    if (frameIndex < 3) return;
    // Applies to automatic saves alone. With a limit of 100, a report of 50 frames is skipped when
    // automatic but saved on request.
    if (useLimitMinFrame && frameIndex < PerfAnalyzerStaticSettings::LimitMinFramePack()) return;
    // Must be set before SaveReportFile, because GetMetaData writes the flag into the header.
    isAutoSaveReport_ = useLimitMinFrame;
    // Both log entries are made ahead of the serialization below; after the restart they would
    // belong to the next report.
    PerfAnalyzerKeyEventMessage::OnSetCustomLog(
        runtime::Format("电量消耗:{0}", static_cast<int>(PerfAnalyzerBatteryLevel::OnGetUseBatteryLevel())));
    PerfAnalyzerKeyEventMessage::OnSetNowTimeLog("上传报告");
    try {
        // Runs before SaveReportFile so that the frame data is saved by the time the report is
        // serialized.
        PerfAnalyzer::SaveFrameData();
        SaveReportFile();
        // Tries the queue at once instead of waiting for the next update; waitTime_ and an upload
        // in progress still hold it back.
        UploadEvent();
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("[Perfanalyzer] 保存报告数据异常:") + error.what());
    }
    // Reached after an exception too, so a report that failed to save does not run on into the
    // next one.
    PerfAnalyzer::ALLReStart();
}

// Builds the frame part first and gives up if it is missing or empty, so no file with a header
// alone is queued. SaveReport restarts the session in that case as well.
void PerfAnalyzerSaveReport::SaveReportFile() {
    State("序列化头文件和报告文件数据");
    const auto body = PerfAnalyzerSerialize::GetReportSerialize();
    if (!body || body->empty()) {
        const std::string line = "[PerfAnalyzer] 缺少战场数据";
        engine::Debug::LogError(line);
        State(line);
        return;
    }
    auto& buffer = *buffer_;
    // The buffer is reused from report to report, so the previous header must be cleared first.
    buffer.Reset();
    GetMetaData(buffer);
    const std::vector<std::uint8_t> header(buffer.Written().begin(), buffer.Written().end());
    SaveReportForFrameBytes(header, *body, ReportType::Normal);
}

void PerfAnalyzerSaveReport::GetMetaData(ByteBuffer& buffer) { GetMetaData(buffer, PerfAnalyzer::FrameIndex()); }

// Writes the header as a plain sequence in which position is all that identifies a value. Order
// and integer types are therefore part of the file format: inserting, removing or retyping a line
// shifts everything after it for the reader. The casts to int32 fix the written type whatever the
// getter returns.
void PerfAnalyzerSaveReport::GetMetaData(ByteBuffer& b, std::uint16_t frameIndex) {
    const MetaData& m = metaData_;
    const double t = PerfAnalyzer::GetReportUseTime();
    // Stores a fraction as whole ten-thousandths, rounded down: 0.0125 becomes 125, and 0.00005
    // becomes 0.
    const auto lossRate = [](float rate) { return Convert::ToInt32(std::floor(static_cast<double>(rate) * 10000.0)); };
    // Keeps the low 16 bits, so values outside 0 to 65535 would wrap.
    const auto u16 = [](std::int64_t value) { return static_cast<std::uint16_t>(value); };

    b.Write(kFormatVersion);
    b.Write(m.title);
    b.Write(m.getSecond);
    b.Write(m.deviceModel);
    b.Write(m.device);
    b.Write(m.deviceLevel);
    b.Write(PerfAnalyzer::SceneSign());
    b.Write(m.GameVersion);
    b.Write(PerfAnalyzerSerialize::kProtocolVersion);
    b.Write(PerfAnalyzer::PlayerId());
    b.Write(m.groupId);
    b.Write(PerfAnalyzerReportSign::ReportSign());
    b.Write(frameIndex);
    b.Write(static_cast<std::int32_t>(PerfAnalyzerNetwork::OnGetAvgPing()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerNetwork::OnGetAvgPhysicsPing()));
    b.Write(PerfAnalyzerNetwork::AllInByte());
    b.Write(PerfAnalyzerNetwork::AllOutByte());
    b.Write(PerfAnalyzerNetwork::CountPingJank());
    b.Write(PerfAnalyzerNetwork::CountPingBigJank());
    b.Write(PerfAnalyzerNetwork::CountPingPhysicsJank());
    b.Write(PerfAnalyzerNetwork::CountPingPhysicsBigJank());
    b.Write(static_cast<std::int32_t>(PerfAnalyzer::CountAvgFps(PerfAnalyzer::CountAllFps(), frameIndex)));
    b.Write(PerfAnalyzerCPU::TimeJankCount());
    b.Write(PerfAnalyzerCPU::TimeBigJankCount());
    b.Write(PerfAnalyzerCPU::TimeStutter());
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::TotalPssMemory()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::DiffMemory()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxUseMemory()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerGFX::ScreenWidth()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerGFX::ScreenHeight()));
    b.Write(m.CurrentNetType);
    b.Write(PerfAnalyzer::Quality());
    b.Write(m.graphicsDeviceVersion);
    b.Write(m.systemLanguage);
    b.Write(m.systemMemorySize);
    b.Write(m.operatingSystem);
    b.Write(PerfAnalyzerLog::ErrorCount());
    b.Write(PerfAnalyzerLiveLink::LiveLinkId());
    b.Write(m.processorFrequency);
    b.Write(m.processorType);
    b.Write(m.processorCount);
    b.Write(m.operatorName);
    b.Write(PerfAnalyzerLog::LogCount());
    b.Write(PerfAnalyzerLog::WarningCount());
    b.Write(static_cast<std::int32_t>(PerfAnalyzerCrash::IsCrash() ? 1 : 0));
    b.Write(m.platform);
    b.Write(m.deviceName);
    b.Write(PerfAnalyzer::BuildPackageName());
    if (PerfAnalyzerSerialize::IsInit()) PerfAnalyzerSerialize::SerializeCustomLabelList(b);
    b.Write(m.graphicsDeviceName);
    b.Write(m.graphicsDeviceMaxVersion);
    b.Write(m.graphicsMemorySize);
    b.Write(PerfAnalyzerBatteryLevel::OnGetUseBatteryLevel());
    b.Write(isAutoSaveReport_);
    // Floored before the conversion, so 61.9 is written as 61.
    b.Write(Convert::ToUInt16(std::floor(t)));
    b.Write(lossRate(PerfAnalyzerPacketLossRate::OnGetInLossRate()));
    b.Write(lossRate(PerfAnalyzerPacketLossRate::OnGetOutLossRate()));
    b.Write(m.groupIndex);
    b.Write(Convert::ToInt32(std::floor(static_cast<double>(PerfAnalyzerGCFrame::OnCountHeapAlloc()))));
    b.Write(PerfAnalyzerGCFrame::TimeGcCount());
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxUseManagedMemory()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerCustomAreaTag::GetUseAreaSize()));
    // 1048576 is 1024 x 1024, which turns bytes into mebibytes: 68719476736 becomes 65536. The
    // undivided number would not fit into 32 bits.
    b.Write(static_cast<std::int32_t>(m.totalStorageSpace / 1048576));
    b.Write(static_cast<std::int32_t>(m.freeStorageSpace / 1048576));
    b.Write(PerfAnalyzerCustomAreaTag::GetAvgSpeed());
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxLuaMemory()));
    b.Write(PerfAnalyzerGFX::MaxSetPassCall());
    b.Write(PerfAnalyzerGFX::MaxDrawCall());
    b.Write(PerfAnalyzerGFX::MaxBatches());
    b.Write(PerfAnalyzerGFX::MaxVertices());
    b.Write(PerfAnalyzerGFX::MaxTriangles());
    b.Write(PerfAnalyzerCPU::HourDropFpsCount());
    b.Write(PerfAnalyzerCPU::HourLowFpsCount());
    b.Write(u16(PerfAnalyzerCPU::AvgAppCpuUsage()));
    b.Write(u16(PerfAnalyzerCPU::AvgTotalCpuUsage()));
    b.Write(PerfAnalyzerGFX::AvgSetPassCall());
    b.Write(PerfAnalyzerGFX::AvgDrawCall());
    b.Write(PerfAnalyzerGFX::AvgBatches());
    b.Write(PerfAnalyzerGFX::AvgVertices());
    b.Write(PerfAnalyzerGFX::AvgTriangles());
    b.Write(m.supportedRefresh);
    b.Write(m.currentRefreshRate);
    b.Write(m.maxSupportedRefreshRate);
    b.Write(m.targetFrameRate);
    b.Write(isAppFocusFalse_);
    // Scaled by 1000 and rounded down, so 0.25 is written as 250.
    b.Write(Convert::ToInt32(std::floor(static_cast<double>(PerfAnalyzerFrame::MaxFrameUseTime()) * 1000.0)));
    b.Write(m.deviceSoC);
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxNativeHeap()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxJavaHeap()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxWebTotalMemory()));
    b.Write(static_cast<std::int32_t>(PerfAnalyzerMemory::MaxWebDynamicMemory()));
}

// The list lies in the same folder as the reports, which SaveReportForFrameBytes creates before
// anything is written there.
std::string PerfAnalyzerSaveReport::ListPath() const { return PerfAnalyzerURI::GetLocalUrl() + "/" + kListFileName; }

// Lays the file out as frame length, frame bytes, the marker "v", one type byte and the header.
// The length lets a reader step over the frames to the marker; the header gets no length here
// because it runs to the end. If either part is empty, nothing is saved.
void PerfAnalyzerSaveReport::SaveReportForFrameBytes(const std::vector<std::uint8_t>& metaBytes,
                                                     const std::vector<std::uint8_t>& frameBytes,
                                                     ReportType reportType) {
    if (metaBytes.empty() || frameBytes.empty()) return;
    State("整合序列化数据");
    // A fresh title is drawn for the file name, so it is not the title stored in the header.
    const std::string name = FileNameOf(GetUrlTitle());
    const std::string folder = PerfAnalyzerURI::GetLocalUrl();
    std::error_code ec;
    // The error code is not examined here; a folder that could not be made shows up as a failed
    // write in SaveReportForLocal.
    fs::create_directories(folder, ec);
    const std::string path = folder + "/" + name;
    State(name);

    // The extra 16 leaves room for the length, marker and type byte. The sum is capped because the
    // constructor takes an int.
    ByteBuffer file(static_cast<int>(std::min<std::size_t>(frameBytes.size() + metaBytes.size() + 16, INT32_MAX)));
    file.Write(static_cast<std::int32_t>(frameBytes.size()));
    file.Write(frameBytes, 0, static_cast<int>(frameBytes.size()));
    file.Write("v");
    file.Write(static_cast<std::uint8_t>(reportType));
    file.Write(metaBytes, 0, static_cast<int>(metaBytes.size()));
    const std::vector<std::uint8_t> content(file.Written().begin(), file.Written().end());

    // Memory comes first because it appends the path to reportList_, which SaveReportForLocal then
    // writes out. In reverse order the list file would lack the new report.
    SaveReportForMemory(path, content);
    SaveReportForLocal(path, content);
    // When offline, this holds off the UploadEvent that SaveReport calls right after saving, for
    // 30 seconds.
    if (!Reachable()) waitTime_ = Now() + 30.0;

    const std::string line = runtime::Format(
        "[Perfanalyzer] 源数据大小:{0}, 总大小:{1} 报告类型 {2}", static_cast<long long>(frameBytes.size()),
        static_cast<long long>(content.size()), std::string(to_string(reportType)));
    State(line);
    engine::Debug::Log(line);
}

// Queues the path in any case but caches the content only while there is room. A full cache keeps
// its older entries, which are nearer the front of the queue and so needed sooner; the new report
// is then read from disk.
void PerfAnalyzerSaveReport::SaveReportForMemory(const std::string& path, const std::vector<std::uint8_t>& content) {
    // The map and cacheOrder_ must hold the same paths, each once, so an old entry is removed from
    // both before it is added again.
    reportListData_.erase(path);
    std::erase(cacheOrder_, path);
    if (reportListData_.size() < kMaxCachedReports) {
        reportListData_[path] = content;
        cacheOrder_.push_back(path);
    }
    reportList_.push_back(path);
}

// After a failed write the list file is left as it was. The path stays queued in memory: if its
// content is cached it can still be uploaded, otherwise UploadEvent drops it on reaching it.
void PerfAnalyzerSaveReport::SaveReportForLocal(const std::string& path, const std::vector<std::uint8_t>& content) {
    std::string error;
    if (!runtime::AtomicFile::Write(path, content, &error)) {
        engine::Debug::LogWarning("本地 Report 数据写入失败，比如磁盘满了等情况，不在尝试写入 URL:" + path +
                                  " [E.Message] " + error);
        return;
    }
    SaveReportList();
}

// Rewrites the whole list from reportList_. A failure is logged and the queue in memory goes on
// working, but the file then lags behind until a later call succeeds.
void PerfAnalyzerSaveReport::SaveReportList() {
    runtime::Json list = runtime::Json::array();
    for (const auto& path : reportList_) list.push_back(path);
    std::string error;
    if (!runtime::AtomicFile::WriteText(ListPath(), PerfAnalyzerJson::Encode(list), &error)) {
        engine::Debug::LogWarning("本地 List 数据写入失败，比如磁盘满了等情况，不在尝试写入 [E.Message] " + error);
    }
}

// Decides which paths may be read, uploaded and deleted, since they can come from the list file.
// Accepted are absolute ".json" paths that lie directly in the report folder.
bool PerfAnalyzerSaveReport::IsReportPath(const std::string& path) const {
    const fs::path given(path);
    if (!given.is_absolute() || given.extension() != ".json" || given.filename() == ".json") return false;
    const fs::path folder = fs::path(PerfAnalyzerURI::GetLocalUrl()).lexically_normal();
    // With the folder /data/r, "/data/r/a.json" passes, "/data/r/../a.json" fails because it is
    // not in normal form, and "/data/r/sub/a.json" fails because its parent differs.
    if (given.lexically_normal() != given || given.parent_path() != folder) return false;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link is refused even when it points to a
    // plain file.
    const auto status = fs::symlink_status(given, ec);
    // Missing files are fine here (they are dropped as gone); anything else must be a plain file.
    return status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular;
}

// Rebuilds the queue in its saved order. Text that does not decode to an array leaves it empty.
// Refused entries are logged and skipped, and they vanish from the list file the next time it is
// saved.
void PerfAnalyzerSaveReport::GetReportList() {
    reportList_.clear();
    const auto text = runtime::AtomicFile::ReadText(ListPath(), 16u * 1024u * 1024u);
    const auto json = PerfAnalyzerJson::Decode(text);
    if (!json || !json->is_array()) return;
    for (const auto& entry : *json) {
        if (entry.is_string() && IsReportPath(entry.get<std::string>())) {
            reportList_.push_back(entry.get<std::string>());
        } else {
            engine::Debug::LogWarning("[Perfanalyzer] 待上传列表项已忽略: " + entry.dump());
        }
    }
}

// Cached content is enough, even if the file could not be written. Without it the file must exist,
// which is stricter than IsReportPath, where a missing file passes.
bool PerfAnalyzerSaveReport::HasReportData(const std::string& path) const {
    if (reportListData_.count(path)) return true;
    std::error_code ec;
    return IsReportPath(path) && fs::is_regular_file(fs::symlink_status(path, ec));
}

// Returns a copy, from the cache if possible and from disk otherwise. The result is empty when the
// path is refused or the read fails; UploadEvent then discards the report.
std::optional<std::vector<std::uint8_t>> PerfAnalyzerSaveReport::GetReportData(const std::string& path) const {
    if (const auto found = reportListData_.find(path); found != reportListData_.end()) return found->second;
    if (!IsReportPath(path)) return std::nullopt;
    auto bytes = runtime::AtomicFile::Read(path);
    if (!bytes) {
        engine::Debug::LogError("从本地获取数据异常 Key:" + path + " -- [E.Message]" + "read failed");
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

// Removes the front report from queue, cache and disk, whether it was uploaded or has no usable
// data. Does nothing on an empty queue.
void PerfAnalyzerSaveReport::DeleteFirstReportList() {
    if (reportList_.empty()) return;
    // Copied, because a reference to the front element would dangle after the erase.
    const std::string path = reportList_.front();
    reportList_.erase(reportList_.begin());
    reportListData_.erase(path);
    std::erase(cacheOrder_, path);
    // A path that fails the check leaves the queue, but no file is deleted for it.
    if (IsReportPath(path)) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    // Saved after the file is gone: if the process ends in between, the list names a missing file,
    // which UploadEvent later drops. The other order could leave a file that no list mentions.
    SaveReportList();
}

// Oldest first, in the order in which the reports were cached.
std::vector<std::string> PerfAnalyzerSaveReport::CachedPaths() const { return cacheOrder_; }

// One step of the upload cycle: settle the last attempt, then start the next if the queue, the
// network and waitTime_ allow. At most one upload is in flight, and its report stays at the front
// until it succeeds.
void PerfAnalyzerSaveReport::UploadEvent() {
    // Comes before the wait check so that a finished web request is collected even while the queue
    // is pausing.
    PollWebUpload();
    const double now = Now();
    if (now < waitTime_) return;
    switch (upLoadState_.load()) {
        case UploadState::UpLoading:
            // Past the deadline the attempt is abandoned and control leaves the switch, so the
            // same report can be sent again within this call. The error count is not raised.
            if (now < uploadingLimitTime_) return;
            upLoadState_ = UploadState::Wait;
            ++attempt_;  // its result, should it still come, is dropped
            DisposeWebUpload();
            break;
        case UploadState::Error:
            // The wait grows by 30 seconds per failure in a row, held between 30 and 600: one
            // failure waits 30, five wait 150, twenty or more wait 600.
            waitTime_ = now + std::min(std::max(sendErrorCount_.load() * 30, 30), 600);
            upLoadState_ = UploadState::Wait;
            Message_DebugConsole::UpReportState::Send(false);
            return;
        case UploadState::Success:
            waitTime_ = now + 1.0;
            upLoadState_ = UploadState::Wait;
            // The front is still the report that was sent, since new reports are appended at the
            // back.
            DeleteFirstReportList();
            Message_DebugConsole::UpReportState::Send(true);
            return;
        case UploadState::Wait:
            break;
    }
    if (reportList_.empty()) {
        // Looks again in a second, so a report queued meanwhile may start that much later.
        waitTime_ = now + 1.0;
        return;
    }
    if (!Reachable()) {
        waitTime_ = now + 30.0;
        return;
    }
    const std::string path = reportList_.front();
    // A report with neither cached content nor a file can never be sent; dropping it keeps it from
    // blocking those behind it.
    if (!HasReportData(path)) {
        DeleteFirstReportList();
        return;
    }
    // Set before the upload starts, because a failure can be recorded within StartUpload itself
    // and OnUploadResult ignores results in any other state.
    upLoadState_ = UploadState::UpLoading;
    uploadingLimitTime_ = now + kGiveUpSeconds;
    const auto content = GetReportData(path);
    // The earlier check does not rule this out: the file may exist and still fail to be read.
    if (!content) {
        DeleteFirstReportList();
        upLoadState_ = UploadState::Wait;  // nothing is in flight
        return;
    }
    State(runtime::Format("[Perfanalyzer] 开始上传 {0}， IsWebGL ：{1}", path,
                          DeviceInfoManager::IsWebGL() ? "True" : "False"));
    StartUpload(*content);
}

// Sends the content by one of two ways: WebGL keeps a request that PollWebUpload checks, other
// platforms get a completion that leads to OnUploadResult.
void PerfAnalyzerSaveReport::StartUpload(const std::vector<std::uint8_t>& content) {
    // The completion carries this number, so a result can be matched to the attempt that asked for
    // it.
    const std::uint64_t attempt = ++attempt_;
    const std::string url = PerfAnalyzerURI::GetUploadUrl();
    if (DeviceInfoManager::IsWebGL()) {
        StartWebUpload(content, url);
        return;
    }
    net::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"Content-Type", "application/octet-stream"}, {"Authorization", PerfAnalyzerToken::GetToken()}};
    request.body.assign(content.begin(), content.end());
    request.timeout = std::chrono::milliseconds(kTimeoutMs);
    request.maxResponseBytes = 1u << 20;
    const std::weak_ptr<bool> alive = alive_;
    Completion completion = [this, alive, attempt, url](net::HttpResponse response) {
        // The lambda holds a plain this pointer, so this test has to come before any use of a
        // member.
        const auto living = alive.lock();
        if (!living || !*living) return;
        OnUploadResult(attempt, url, response);
    };
    Send(S().transportOverride, std::move(request), std::move(completion));
}

// An override replaces the built-in transport completely. Otherwise the transport is created on
// first use, and again after OnClear has dropped it.
void PerfAnalyzerSaveReport::Send(const Transport& transport, net::HttpRequest request, Completion completion) {
    if (transport) {
        transport(std::move(request), std::move(completion));
        return;
    }
    if (!http_) {
        http_ = std::make_unique<net::HttpTransport>(
            [](net::HttpTransport::Task task) { engine::MainThread::Post(std::move(task)); },
            [](std::string_view fault) { engine::Debug::LogError(std::string(fault)); });
    }
    http_->Send(std::move(request), std::move(completion));
}

// No completion is registered: the request is kept in webRequest_ until PollWebUpload finds it
// done. An earlier request is disposed of first, as there is room for one.
void PerfAnalyzerSaveReport::StartWebUpload(const std::vector<std::uint8_t>& content, const std::string& url) {
    DisposeWebUpload();
    auto request =
        engine::WebRequest::Post(url, std::string(content.begin(), content.end()), "application/octet-stream");
    try {
        request->SetRequestHeader("Authorization", PerfAnalyzerToken::GetToken());
    } catch (const std::exception& e) {
        // A token the header cannot carry: a failure of this attempt, not of the frame.
        engine::Debug::LogError(std::string("[Perfanalyzer] Upload Exception: ") + e.what());
        sendErrorCount_ += 1;
        // Nothing was sent and webRequest_ stays empty; the next UploadEvent applies the usual
        // wait and retries the same report.
        upLoadState_ = UploadState::Error;
        return;
    }
    // This request is given whole seconds, while kTimeoutMs is in milliseconds; the integer
    // division drops any remainder.
    request->SetTimeout(kTimeoutMs / 1000);
    engine::Debug::Log("PostJsonAPIWebGL: Sending data of length " + std::to_string(content.size()));
    request->SendWebRequest();
    webRequest_ = std::move(request);
    webUrl_ = url;
}

// Returns at once when there is no request or it is still running. A finished one is taken out of
// webRequest_ and disposed of whatever its result.
void PerfAnalyzerSaveReport::PollWebUpload() {
    if (!webRequest_ || !webRequest_->isDone()) return;
    const auto request = std::move(webRequest_);
    webRequest_.reset();
    // The result counts only while an upload is awaited; in another state the request is just
    // released.
    if (upLoadState_.load() == UploadState::UpLoading) {
        using Result = engine::WebRequest::Result;
        if (request->result() == Result::Success) {
            // Ends the run of failures, so the next one starts again from the 30-second wait.
            sendErrorCount_ = 0;
            upLoadState_ = UploadState::Success;
            engine::Debug::Log("[Perfanalyzer] Upload Success " + webUrl_ + " " + request->text() +
                               " Version: " + kFormatVersion);
        } else if (request->result() == Result::ProtocolError) {
            upLoadState_ = UploadState::Error;
            sendErrorCount_ += 1;
            engine::Debug::LogError(runtime::Format("[Perfanalyzer] Upload Error {0} - StateCode {1}", webUrl_,
                                                    static_cast<long long>(request->responseCode())));
        } else {
            upLoadState_ = UploadState::Error;
            sendErrorCount_ += 1;
            engine::Debug::LogError("[Perfanalyzer] Upload Exception: " + request->error());
        }
    }
    request->Dispose();
}

void PerfAnalyzerSaveReport::DisposeWebUpload() {
    if (webRequest_) webRequest_->Dispose();
    webRequest_.reset();
}

// Records the outcome and leaves the queue alone; deleting the report or setting the wait is left
// to UploadEvent.
void PerfAnalyzerSaveReport::OnUploadResult(std::uint64_t attempt, const std::string& url,
                                            const net::HttpResponse& response) {
    // Drops late results. If attempt 4 times out, UploadEvent raises the number to 5 and the
    // resend makes it 6, so an answer to 4 no longer matches.
    if (attempt != attempt_ || upLoadState_.load() != UploadState::UpLoading) return;
    // No usable response came back, so the status is not looked at.
    if (response.error != net::HttpError::None) {
        const std::string line = "[PerfAnalyzer] PostJsonAPI Error :" + url + " -- " + response.errorText;
        State(line);
        engine::Debug::LogError(line);
        sendErrorCount_ += 1;
        upLoadState_ = UploadState::Error;
        return;
    }
    // Only status 200 counts as delivered. With any other, 204 included, the report stays at the
    // front and is sent again after the wait.
    if (response.status == 200) {
        sendErrorCount_ = 0;
        upLoadState_ = UploadState::Success;
        const std::string line =
            "[Perfanalyzer] Upload Success " + url + " " + response.body + " Version: " + kFormatVersion;
        State(line);
        engine::Debug::Log(line);
        return;
    }
    const std::string line = runtime::Format("[Perfanalyzer] Upload Error {0} - StateCode {1}", url,
                                             static_cast<long long>(response.status)) +
                             " Version: " + kFormatVersion;
    State(line);
    engine::Debug::LogError(line);
    sendErrorCount_ += 1;
    upLoadState_ = UploadState::Error;
}

// Ignored before the first frame. The save skips the automatic minimum, as a person or tool asked
// for it.
void PerfAnalyzerSaveReport::OnSaveReportMessage(const IAbsMessageDoc&) {
    if (PerfAnalyzer::FrameIndex() == 0) return;
    State("SaveReportCallBack");
    SaveReport(false);
}

// Restarts the session without saving, so the frames collected so far are lost. Reports already
// queued are not affected.
void PerfAnalyzerSaveReport::OnClearReportMessage(const IAbsMessageDoc&) {
    if (PerfAnalyzer::FrameIndex() == 0) return;
    State("ClearReport");
    PerfAnalyzer::ALLReStart();
}

void PerfAnalyzerSaveReport::OnCheckSaveUIDMessage(const IAbsMessageDoc& message) {
    // The cast relies on this method being registered under CheckSaveUID's id alone; the same
    // holds for GetProtoVersion below.
    const auto& request = static_cast<const Message_DebugConsole::CheckSaveUID&>(message);
    // Refreshed first, so the answer carries the id as just re-read.
    PerfAnalyzer::UpdateLocalPlayerId();
    if (request.callBack) request.callBack(PerfAnalyzer::PlayerId());
}

void PerfAnalyzerSaveReport::OnGetProtoVersionMessage(const IAbsMessageDoc& message) {
    const auto& request = static_cast<const Message_DebugConsole::GetProtoVersion&>(message);
    // Answers with the serializer's protocol version, which is a different value from the
    // kFormatVersion that opens the header.
    if (request.callBack) request.callBack(PerfAnalyzerSerialize::kProtocolVersion);
}

// Any focus callback sets the flag, whatever its argument. It stays set until OnReStart, so the
// header tells whether one came during the report.
void PerfAnalyzerSaveReport::OnApplicationFocus(float) { isAppFocusFalse_ = true; }

}  // namespace zantrel::perfanalyzer
