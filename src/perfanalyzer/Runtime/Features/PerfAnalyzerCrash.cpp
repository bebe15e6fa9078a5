/*
 * Stores a logged exception as a marker and deletes it once updates have continued for more than
 * three seconds, so a marker found by OnStart points to a run that ended shortly after an
 * exception. OnStart also takes crash info from DeviceInfoManager; either source raises the flag
 * behind IsCrash.
 */
#include "Runtime/Features/PerfAnalyzerCrash.h"

#include "Application.h"
#include "Format.h"
#include "PlayerPrefs.h"
#include "Time.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"

namespace zantrel::perfanalyzer {
namespace {

bool g_isInit = false;
bool g_isCrash = false;

}  // namespace

bool PerfAnalyzerCrash::IsInit() { return g_isInit; }
bool PerfAnalyzerCrash::IsCrash() { return g_isCrash; }

void PerfAnalyzerCrash::OnInit() {
    g_isInit = true;
    token_ = engine::Application::logMessageReceived().Add(
        [this](const std::string& condition, const std::string& stackTrace, engine::LogType type) {
            OnLogCallbackHandler(condition, stackTrace, type);
        });
    g_isCrash = false;
}

void PerfAnalyzerCrash::OnStart() {
    const std::string info = DeviceInfoManager::GetCrashInfo();
    if (info.size() > 5) {
        PerfAnalyzerKeyEventMessage::OnSetCustomLog("IOS 捕获上次崩溃了:\n" + info);
        g_isCrash = true;
    }
    if (engine::PlayerPrefs::HasKey(kExceptionKey)) {
        PerfAnalyzerKeyEventMessage::OnSetCustomLog("Engine 捕获上次崩溃了:\n" +
                                                    engine::PlayerPrefs::GetString(kExceptionKey));
        // Deleted once logged, or the next start would report it again.
        DeleteMarker();
        g_isCrash = true;
    }
}

void PerfAnalyzerCrash::OnLogCallbackHandler(const std::string& condition, const std::string& stackTrace,
                                             engine::LogType type) {
    // A positive time means a marker is pending, so the first exception is kept and later ones are
    // ignored until it is deleted.
    if (!g_isInit || type != engine::LogType::Exception || startExeptionTime_ > 0) return;
    engine::PlayerPrefs::SetString(kExceptionKey,
                                   runtime::Format("Condition:{0}  \nStackTrace: {1}", condition, stackTrace));
    startExeptionTime_ = engine::Time::realtimeSinceStartup();
}

void PerfAnalyzerCrash::OnUpdate(bool) {
    // An exception at 12 s loses its marker on the first update past 15 s.
    if (startExeptionTime_ > 0 && engine::Time::realtimeSinceStartup() - startExeptionTime_ > 3.0f) DeleteMarker();
}

void PerfAnalyzerCrash::DeleteMarker() {
    startExeptionTime_ = -1;
    engine::PlayerPrefs::DeleteKey(kExceptionKey);
}

void PerfAnalyzerCrash::OnReStart() {
    DeleteMarker();
    g_isCrash = false;
}

void PerfAnalyzerCrash::OnClear() {
    g_isInit = false;
    engine::Application::logMessageReceived().Remove(token_);
    token_ = 0;
    // Also deletes the marker, so an orderly stop is not taken for a crash.
    OnReStart();
}

}  // namespace zantrel::perfanalyzer
