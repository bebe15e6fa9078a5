#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Message/MessageRecord.h"

namespace zantrel::perfanalyzer {

// The bus records and their ids. Each record's Send fills its DocData and posts one copy
// under its id; DocData keeps the values of the last message of its type. Ids "1_8" and
// "1_22" are not used. Records carrying a callback are requests: the listener answers by
// calling it within Send.
struct Message_DebugConsole {
    // Installed by the console before the first scene; the host runs it to create the views.
    static inline std::function<void()> InitUICallBack;

    // "1_1": Period index, last period's frame rate, average frame rate x100, janks and big janks per 10 minutes, jank share in 1/10000, whether the closing frame was a jank.
    struct FpsData final : MessageRecord<FpsData> {
        static constexpr const char* kId = "1_1";
        static FpsData DocData;
        int frameIndex = 0;
        float fps = 0.0f;
        float avgFps = 0.0f;
        std::uint16_t timeJankCount = 0;
        std::uint16_t timeBigJankCount = 0;
        int timeLagCount = 0;
        bool isError = false;
        static void Send(int frameIndex, float fps, float avgFps, std::uint16_t timeJankCount,
                         std::uint16_t timeBigJankCount, int timeLagCount, bool isError);
    };

    // "1_2": The self-cost table as rich text.
    struct SelfLog final : MessageRecord<SelfLog> {
        static constexpr const char* kId = "1_2";
        static SelfLog DocData;
        std::string info;
        static void Send(std::string info);
    };

    // "1_3": Switches the self-cost panel on or off.
    struct SelfInfoEnabled final : MessageRecord<SelfInfoEnabled> {
        static constexpr const char* kId = "1_3";
        static SelfInfoEnabled DocData;
        bool isEnabled = false;
        static void Send(bool isEnabled);
    };

    // "1_4": Save the current report now.
    struct SaveReport final : MessageRecord<SaveReport> {
        static constexpr const char* kId = "1_4";
        static SaveReport DocData;
        static void Send();
    };

    // "1_5": Shut the analyzer down.
    struct ClosePerfanalyzer final : MessageRecord<ClosePerfanalyzer> {
        static constexpr const char* kId = "1_5";
        static ClosePerfanalyzer DocData;
        static void Send();
    };

    // "1_6": One key event: type name, text, extra text.
    struct KeyEventData final : MessageRecord<KeyEventData> {
        static constexpr const char* kId = "1_6";
        static KeyEventData DocData;
        std::string state;
        std::string title;
        std::string info;
        static void Send(std::string state, std::string title, std::string info);
    };

    // "1_7": Managed-heap allocation of the period.
    struct HeapAllocData final : MessageRecord<HeapAllocData> {
        static constexpr const char* kId = "1_7";
        static HeapAllocData DocData;
        float heapAlloc = 0.0f;
        static void Send(float heapAlloc);
    };

    // "1_9": Traffic of the period and in total, current and average pings.
    struct NetworkData final : MessageRecord<NetworkData> {
        static constexpr const char* kId = "1_9";
        static NetworkData DocData;
        int inByte = 0;
        int outByte = 0;
        int allInByte = 0;
        int allOutByte = 0;
        int ping = 0;
        int physicsPing = 0;
        int avgPing = 0;
        int avgPhysicsPing = 0;
        static void Send(int inByte, int outByte, int allInByte, int allOutByte, int ping, int physicsPing, int avgPing,
                         int avgPhysicsPing);
    };

    // "1_10": One status line of report saving, upload or live link.
    struct SaveReportState final : MessageRecord<SaveReportState> {
        static constexpr const char* kId = "1_10";
        static SaveReportState DocData;
        std::string state;
        static void Send(std::string state);
    };

    // "1_11": Adds a named button to the frame-rate page.
    struct FpsCustomBtn final : MessageRecord<FpsCustomBtn> {
        static constexpr const char* kId = "1_11";
        static FpsCustomBtn DocData;
        std::string name;
        std::function<void(int)> callBack;
        static void Send(std::string name, std::function<void(int)> callBack);
    };

    // "1_12": the console started. Its DocData and the posted copy are an FpsCustomBtn that
    // is never filled; nobody listens.
    struct DebugConsoleStart {
        static constexpr const char* kId = "1_12";
        static FpsCustomBtn DocData;
        static void Send();
    };

    // "1_13": Renames custom button number btnId.
    struct ChangeFpsCustomBtnName final : MessageRecord<ChangeFpsCustomBtnName> {
        static constexpr const char* kId = "1_13";
        static ChangeFpsCustomBtnName DocData;
        int btnId = 0;
        std::string name;
        static void Send(int btnId, std::string name);
    };

    // "1_14": Errors captured so far.
    struct DebugErrorLog final : MessageRecord<DebugErrorLog> {
        static constexpr const char* kId = "1_14";
        static DebugErrorLog DocData;
        int value = 0;
        static void Send(int value);
    };

    // "1_15": Traffic of one message sign in the period.
    struct NetworkProtoData final : MessageRecord<NetworkProtoData> {
        static constexpr const char* kId = "1_15";
        static NetworkProtoData DocData;
        bool isIn = false;
        std::string sign;
        std::uint16_t count = 0;
        int maxByteCount = 0;
        int totalByteCount = 0;
        static void Send(bool isIn, std::string sign, std::uint16_t count, int maxByteCount, int totalByteCount);
    };

    // "1_16": Re-read the stored tester id; the report store answers with the player id.
    struct CheckSaveUID final : MessageRecord<CheckSaveUID> {
        static constexpr const char* kId = "1_16";
        static CheckSaveUID DocData;
        std::function<void(const std::string&)> callBack;
        static void Send(std::function<void(const std::string&)> callBack);
    };

    // "1_17": Adds a "Tag" key event.
    struct SetTag final : MessageRecord<SetTag> {
        static constexpr const char* kId = "1_17";
        static SetTag DocData;
        std::string tag;
        static void Send(std::string tag);
    };

    // "1_18": Collections counted so far.
    struct GCData final : MessageRecord<GCData> {
        static constexpr const char* kId = "1_18";
        static GCData DocData;
        int gcCount = 0;
        static void Send(int gcCount);
    };

    // "1_19": Discard the current report and begin a new one.
    struct ClearReport final : MessageRecord<ClearReport> {
        static constexpr const char* kId = "1_19";
        static ClearReport DocData;
        static void Send();
    };

    // "1_20": The report store answers with the report format version.
    struct GetProtoVersion final : MessageRecord<GetProtoVersion> {
        static constexpr const char* kId = "1_20";
        static GetProtoVersion DocData;
        std::function<void(const std::string&)> callBack;
        static void Send(std::function<void(const std::string&)> callBack);
    };

    // "1_21": Close the console's views.
    struct ClosePerfanalyzerUI final : MessageRecord<ClosePerfanalyzerUI> {
        static constexpr const char* kId = "1_21";
        static ClosePerfanalyzerUI DocData;
        static void Send();
    };

    // "1_23": Start the live link unless it runs.
    struct StartLiveLink final : MessageRecord<StartLiveLink> {
        static constexpr const char* kId = "1_23";
        static StartLiveLink DocData;
        static void Send();
    };

    // "1_24": Open the console's views.
    struct OpenPerfanalyzerUI final : MessageRecord<OpenPerfanalyzerUI> {
        static constexpr const char* kId = "1_24";
        static OpenPerfanalyzerUI DocData;
        static void Send();
    };

    // "1_25": Result of a report upload.
    struct UpReportState final : MessageRecord<UpReportState> {
        static constexpr const char* kId = "1_25";
        static UpReportState DocData;
        bool isSuccess = false;
        static void Send(bool isSuccess);
    };

    // "1_26": Answers 1 for the high profiler level, else 0.
    struct GetProfilerLevel final : MessageRecord<GetProfilerLevel> {
        static constexpr const char* kId = "1_26";
        static GetProfilerLevel DocData;
        std::function<void(int)> callBack;
        static void Send(std::function<void(int)> callBack);
    };

    // "1_27": Sets the profiler level (not 0: high).
    struct SetProfilerLevel final : MessageRecord<SetProfilerLevel> {
        static constexpr const char* kId = "1_27";
        static SetProfilerLevel DocData;
        int level = 0;
        static void Send(int level);
    };

    // "1_28": A jank frame.
    struct FpsJank final : MessageRecord<FpsJank> {
        static constexpr const char* kId = "1_28";
        static FpsJank DocData;
        static void Send();
    };

    // "1_29": A big-jank frame.
    struct FpsBigJank final : MessageRecord<FpsBigJank> {
        static constexpr const char* kId = "1_29";
        static FpsBigJank DocData;
        static void Send();
    };

    // "1_30": The frame's delay in seconds.
    struct FpsStutter final : MessageRecord<FpsStutter> {
        static constexpr const char* kId = "1_30";
        static FpsStutter DocData;
        float stutterTime = 0.0f;
        static void Send(float stutterTime);
    };

    // "1_31": New profiler level: 1 high, 0 low.
    struct ProfilerLevelChange final : MessageRecord<ProfilerLevelChange> {
        static constexpr const char* kId = "1_31";
        static ProfilerLevelChange DocData;
        int level = 0;
        static void Send(int level);
    };

    // "1_32": The player id changed.
    struct SetPlayerId final : MessageRecord<SetPlayerId> {
        static constexpr const char* kId = "1_32";
        static SetPlayerId DocData;
        std::string playerId;
        static void Send(std::string playerId);
    };

    // "1_33": The live link's recent status lines.
    struct SaveReportStateList final : MessageRecord<SaveReportStateList> {
        static constexpr const char* kId = "1_33";
        static SaveReportStateList DocData;
        std::vector<std::string> states;
        static void Send(std::vector<std::string> states);
    };

    // "1_34": Take a screenshot now.
    struct ShotScene final : MessageRecord<ShotScene> {
        static constexpr const char* kId = "1_34";
        static ShotScene DocData;
        static void Send();
    };
};

}  // namespace zantrel::perfanalyzer
