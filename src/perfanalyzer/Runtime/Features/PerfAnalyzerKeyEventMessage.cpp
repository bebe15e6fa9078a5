/*
 * Keeps a list of text events, each stamped with the frame index and a type name, for the instance
 * that last ran OnInit. The static calls reach that instance through a file-level pointer and do
 * nothing while it is null, so callers need no check of their own. Most setters first offer their
 * text to the debug console and then pass it to GetMessageData, where it is filtered, repaired and
 * stored. Error lines skip the console step. Tags can also arrive as a console message, through
 * the listener that OnInit adds and OnClear removes.
 */
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"

#include <ctime>
#include <exception>

#include "Debug.h"
#include "Format.h"
#include "Runtime/Host/PerfAnalyzerHost.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Utf.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerKeyEventMessage* g_message = nullptr;

std::string F2(float value) { return runtime::Format("{0:F2}", value); }

}  // namespace

// Indexed by the KEY_ constants, so the order must follow their values: KEY_ERROR is 3 and gives
// "Error". The strings go into the events and to the console as they stand, so a changed spelling
// changes both.
const std::array<const char*, 6> PerfAnalyzerKeyEventMessage::messageTyps = {"Scene", "Tag", "CustomLog",
                                                                             "Error", "Log", "Warring"};

bool PerfAnalyzerKeyEventMessage::IsInit() { return g_message != nullptr; }

void PerfAnalyzerKeyEventMessage::OnSetTag(const std::string& tag) {
    if (g_message) g_message->SetTag(tag);
}
void PerfAnalyzerKeyEventMessage::OnSetScene(const std::string& scene) {
    if (g_message) g_message->SetScene(scene);
}
void PerfAnalyzerKeyEventMessage::OnSetCustomLog(const std::string& log) {
    if (g_message) g_message->SetCustomLog(log);
}
void PerfAnalyzerKeyEventMessage::OnSetLogUseTime(const std::string& log, float time) {
    if (g_message) g_message->SetLogUseTime(log, time);
}
void PerfAnalyzerKeyEventMessage::OnSetNowTimeLog(const std::string& title) {
    if (g_message) g_message->SetNowTimeLog(title);
}
void PerfAnalyzerKeyEventMessage::OnSetErrorLog(const std::string& log) {
    if (g_message) g_message->SetErrorLog(log);
}
void PerfAnalyzerKeyEventMessage::OnSetLog(const std::string& log) {
    if (g_message) g_message->SetLog(log);
}
void PerfAnalyzerKeyEventMessage::OnSetWarning(const std::string& log) {
    if (g_message) g_message->SetWarningLog(log);
}

// Hands out a copy, so the caller's list is untouched by later events or by OnReStart.
std::vector<MessageFrameData> PerfAnalyzerKeyEventMessage::FrameMessages() {
    return g_message ? g_message->frameMessages_ : std::vector<MessageFrameData>{};
}

void PerfAnalyzerKeyEventMessage::OnInit() {
    g_message = this;
    frameMessages_.reserve(20);
    MessageManager::AddListener(Message_DebugConsole::SetTag::kId,
                                MessageManager::Listener(this, &PerfAnalyzerKeyEventMessage::SetTagCallBack));
}

void PerfAnalyzerKeyEventMessage::OnReStart() { frameMessages_.clear(); }

void PerfAnalyzerKeyEventMessage::OnClear() {
    // If another instance has run OnInit since, the pointer belongs to that one and stays.
    if (g_message == this) g_message = nullptr;
    MessageManager::RemoveListener(Message_DebugConsole::SetTag::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerKeyEventMessage::SetTagCallBack));
    OnReStart();
}

// The cast has no runtime check; it holds because the listener is added under SetTag::kId alone.
void PerfAnalyzerKeyEventMessage::SetTagCallBack(const IAbsMessageDoc& message) {
    SetTag(static_cast<const Message_DebugConsole::SetTag&>(message).tag);
}

// keyType must be 0 to 5, as it indexes messageTyps directly. This runs ahead of the checks in
// GetMessageData, so the console can show a text that the report refuses.
void PerfAnalyzerKeyEventMessage::Mirror(int keyType, const std::string& text) {
    if (PerfAnalyzerHost::IsOpenUI()) Message_DebugConsole::KeyEventData::Send(messageTyps[keyType], text, "");
}

void PerfAnalyzerKeyEventMessage::SetTag(const std::string& tag) {
    Mirror(KEY_TAG, tag);
    GetMessageData(KEY_TAG, tag);
}
void PerfAnalyzerKeyEventMessage::SetScene(const std::string& scene) {
    Mirror(KEY_SCENE, scene);
    GetMessageData(KEY_SCENE, scene);
}
void PerfAnalyzerKeyEventMessage::SetCustomLog(const std::string& log) {
    Mirror(KEY_CustomLOG, log);
    GetMessageData(KEY_CustomLOG, log);
}
void PerfAnalyzerKeyEventMessage::SetLog(const std::string& log) {
    Mirror(KEY_LOG, log);
    GetMessageData(KEY_LOG, log);
}
void PerfAnalyzerKeyEventMessage::SetWarningLog(const std::string& log) {
    Mirror(KEY_Warning, log);
    GetMessageData(KEY_Warning, log);
}

std::string PerfAnalyzerKeyEventMessage::UseTimeText(const std::string& key, float useTime) {
    return runtime::Format("【{0}】耗时: <span style='color:{1}'>{2}</span> 毫秒", key,
                           useTime > 50.0f ? "red" : "000000", F2(useTime));
}

// Does not go through SetCustomLog, because that sends one text to both sides: here the console
// gets plain text and the report gets the one with the colour markup.
void PerfAnalyzerKeyEventMessage::SetLogUseTime(const std::string& key, float useTime) {
    const std::string t = F2(useTime);
    if (PerfAnalyzerHost::IsOpenUI()) {
        Message_DebugConsole::KeyEventData::Send("CustomLog", runtime::Format("【{0}】 耗时 {1} 毫秒", key, t), "");
    }
    GetMessageData(KEY_CustomLOG, UseTimeText(key, useTime));
}

std::string PerfAnalyzerKeyEventMessage::NowTimeText(const std::string& title, std::int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 is held as 124 and 2.
    return runtime::Format("{0} : {1} 年 {2} 月 {3} 日 - {4} : {5} : {6}", title, local.tm_year + 1900,
                           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void PerfAnalyzerKeyEventMessage::SetNowTimeLog(const std::string& title) {
    SetCustomLog(NowTimeText(title, static_cast<std::int64_t>(std::time(nullptr))));
}

void PerfAnalyzerKeyEventMessage::SetErrorLog(const std::string& errorInfo) {
    // Breaks a loop: GetMessageData logs its own failures with this marker, and PerfAnalyzerLog
    // feeds captured errors back here. The whole text is searched because the marker arrives
    // behind a "Condition:" prefix.
    if (errorInfo.find("[PerfAnalyzer Error]") != std::string::npos) return;
    GetMessageData(KEY_ERROR, errorInfo);
}

void PerfAnalyzerKeyEventMessage::GetMessageData(int keyType, const std::string& info) {
    if (info.empty()) return;
    // The text is kept as valid UTF-8; the byte limit applies to what is kept.
    std::string text = runtime::IsValidUtf8(info) ? info : runtime::SanitizeUtf8(info);
    // Exactly 800 bytes pass; a longer text is dropped whole, not cut. The repaired text is
    // measured because a replacement character takes three bytes in UTF-8, so one bad byte can add
    // two.
    if (text.size() > kMaxInfoBytes) return;
    try {
        frameMessages_.push_back(MessageFrameData{PerfAnalyzer::FrameIndex(), messageTyps[keyType], std::move(text)});
    } catch (const std::exception& e) {
        // Reports info and not text, which may already have been moved from when push_back throws.
        engine::Debug::LogError("[PerfAnalyzer Error] GetMessageData [KEY_TYPE]:" + std::to_string(keyType) +
                                "  [INFO]：" + info + " -- [E.Message]" + e.what());
    }
}

}  // namespace zantrel::perfanalyzer
