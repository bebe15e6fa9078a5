#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/LiveLink/PrefWebSocketClient.h"

namespace zantrel::perfanalyzer {

class IAbsMessageDoc;

// The live link to the analysis server: on the console's request it connects to the server's
// live-link endpoint, greets it with the live-link id, and lets the server drive a measurement:
// "connect_success" discards the report and streams every frame record of the new one,
// "up_report" saves and uploads it (the upload result is replied), "close" ends the link. It also
// keeps the last state lines for the console and the live-link id every report header carries.
//
// The feature's hooks, the bus and the message loop run on the main thread; socket events come
// on the socket's threads and only queue texts; frame records may be handed in from any thread.
class PerfAnalyzerLiveLink final : public AbsPerfAnalyzerFeature {
public:
    static constexpr std::size_t kStateCapacity = 20;
    static constexpr const char* kProtocolVersion = "0.4.5";
    // How long the feature's clearing waits for closing connections to finish their closing
    // handshake before it aborts them.
    static constexpr std::chrono::milliseconds kCloseWait{1000};

    // Sends the first count bytes of one frame record as a binary message while the link
    // streams; the bytes are copied before the call returns. Any thread.
    static void OnSetFrameData(std::span<const std::uint8_t> bytes, int count);
    // The link streams (the report store then makes no automatic saves). Any thread.
    static bool IsStartLiveLink();
    // The current live-link id: the player id, "_" and the UTC milliseconds it was made at.
    // Kept after the feature is cleared. Any thread.
    static std::string LiveLinkId();
    static bool IsInit();

    // The greeting sent as the connection opens.
    static std::string Greeting(const std::string& liveLinkId);

    // Bus and loop steps (public for tests driving the feature directly).
    void StartLiveLinkCallBack();
    void RenderMessageLoop();
    void CloseWebSocket();
    std::vector<std::string> SaveState() const;

    // Where new connections come from (tests); by default a PrefWebSocketClient.
    using ClientFactory = std::function<std::shared_ptr<PrefWebSocketClient>()>;
    static void SetClientFactory(ClientFactory factory);

protected:
    void OnInit() override;
    void OnClear() override;

private:
    // Shared with the socket's event handlers, which may outlive the feature.
    struct Inbox {
        std::mutex mutex;
        std::vector<std::string> texts;  // a stack: the newest last
        void Push(std::string text);
    };
    // Set by the client's OnClose, on the socket's thread.
    struct Ended {
        std::mutex mutex;
        std::condition_variable changed;
        bool closed = false;
        void Set();
        bool IsSet();
        bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    };
    struct Connection {
        std::shared_ptr<PrefWebSocketClient> client;
        std::shared_ptr<Ended> ended;
    };

    void GetLiveLinkId();
    void OpenWebSocket();
    void AddState(const std::string& line);
    void HandleText(const std::string& text);
    void SetClient(Connection connection);
    void ReleaseClosed();

    void OnStartLiveLinkMessage(const IAbsMessageDoc& message);
    void OnUpReportStateMessage(const IAbsMessageDoc& message);
    void OnPlayerIdMessage(const IAbsMessageDoc& message);
    void OnSaveReportStateMessage(const IAbsMessageDoc& message);
    void OnQuit();

    mutable std::mutex stateMutex_;
    std::vector<std::string> saveState_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    Connection webSocketClient_;
    // Clients closed or replaced, kept until their connection has ended so the closing
    // handshake completes.
    std::vector<Connection> closing_;
};

}  // namespace zantrel::perfanalyzer
