#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Message/IAbsMessageDoc.h"

namespace zantrel::perfanalyzer {

// One key event of the report: the period still open when it happened, its type text and
// its text.
struct MessageFrameData {
    std::uint16_t frameId = 0;
    std::string messageType;
    std::string messageInfo;
};

// The key events of the current report: scene changes, tags, custom, timing and dated lines,
// engine errors, plain lines and warnings. Texts are kept as valid UTF-8 (invalid bytes
// become replacement characters) and refused when empty or over 800 bytes. While the console
// is open most events are mirrored to it ("1_6"). Main thread.
class PerfAnalyzerKeyEventMessage final : public AbsPerfAnalyzerFeature {
public:
    static constexpr std::size_t kMaxInfoBytes = 800;
    static constexpr int KEY_SCENE = 0;
    static constexpr int KEY_TAG = 1;
    static constexpr int KEY_CustomLOG = 2;
    static constexpr int KEY_ERROR = 3;
    static constexpr int KEY_LOG = 4;
    static constexpr int KEY_Warning = 5;
    static const std::array<const char*, 6> messageTyps;

    static bool IsInit();
    static void OnSetTag(const std::string& tag);
    static void OnSetScene(const std::string& scene);
    static void OnSetCustomLog(const std::string& log);
    // time in milliseconds.
    static void OnSetLogUseTime(const std::string& log, float time);
    static void OnSetNowTimeLog(const std::string& title);
    static void OnSetErrorLog(const std::string& log);
    static void OnSetLog(const std::string& log);
    static void OnSetWarning(const std::string& log);
    // The running feature's events; empty when it does not run.
    static std::vector<MessageFrameData> FrameMessages();

    void SetTag(const std::string& tag);
    void SetScene(const std::string& scene);
    void SetCustomLog(const std::string& log);
    void SetLog(const std::string& log);
    void SetWarningLog(const std::string& log);
    void SetLogUseTime(const std::string& key, float useTime);
    void SetNowTimeLog(const std::string& title);
    void SetErrorLog(const std::string& errorInfo);
    void GetMessageData(int keyType, const std::string& info);
    const std::vector<MessageFrameData>& frameMessages() const { return frameMessages_; }

    // "{0} : {1} 年 {2} 月 {3} 日 - {4} : {5} : {6}" for the local time t.
    static std::string NowTimeText(const std::string& title, std::int64_t unixSeconds);
    // Use-time text as recorded in the report.
    static std::string UseTimeText(const std::string& key, float useTime);

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;

private:
    void Mirror(int keyType, const std::string& text);
    void SetTagCallBack(const IAbsMessageDoc& message);

    std::vector<MessageFrameData> frameMessages_;
};

}  // namespace zantrel::perfanalyzer
