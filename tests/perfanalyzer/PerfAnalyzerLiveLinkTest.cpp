// The live link: its message loop and bus traffic against a scripted client, and the whole
// script against the devserver's live-link endpoint over a real connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "PerfTestFixture.h"
#include "Runtime/LiveLink/PerfAnalyzerLiveLink.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Server.h"
#include "endpoints/LiveLinkEndpoint.h"
#include "report/ReportBytes.h"

namespace perftest {
namespace {

using pa::PerfAnalyzerLiveLink;
using Bus = pa::Message_DebugConsole;

// An inner client whose events the test raises; it records what the link asks of it.
class ScriptedClient final : public pa::IPrefWebSocketClient {
public:
    struct Log {
        std::mutex mutex;
        std::vector<std::string> calls;
        void Add(std::string call) {
            std::lock_guard lock(mutex);
            calls.push_back(std::move(call));
        }
    };
    explicit ScriptedClient(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void Connect(const std::string& url, const std::string& openMessage) override {
        log_->Add("connect " + url + " " + openMessage);
        open_ = true;
    }
    bool Send(const std::string& message) override {
        log_->Add("text " + message);
        return open_;
    }
    bool Send(std::span<const std::uint8_t> bytes, int count) override {
        log_->Add("binary " + std::to_string(count) + " of " + std::to_string(bytes.size()));
        return open_;
    }
    void Close() override {
        log_->Add("close");
        if (open_) OnClose.Invoke();
        open_ = false;
    }

private:
    std::shared_ptr<Log> log_;
    bool open_ = false;
};

class LiveLinkTest : public PerfTest {
protected:
    void SetUp() override {
        PerfTest::SetUp();
        PerfAnalyzerLiveLink::SetClientFactory([this] {
            auto inner = std::make_unique<ScriptedClient>(log);
            inners.push_back(inner.get());
            return std::make_shared<pa::PrefWebSocketClient>(std::move(inner));
        });
        for (const char* id : {Bus::ClearReport::kId, Bus::ClosePerfanalyzerUI::kId, Bus::SaveReport::kId,
                               Bus::OpenPerfanalyzerUI::kId}) {
            bus.emplace_back(id);
        }
        for (const std::string& id : bus) {
            pa::MessageManager::AddListener(id, pa::MessageManager::Listener(&busLog, &BusLog::Add));
        }
        link->Init(nullptr, "PerfAnalyzerLiveLink");
    }
    void TearDown() override {
        link->Clear();
        PerfAnalyzerLiveLink::SetClientFactory({});
        PerfTest::TearDown();
    }

    // Each bus id heard, in order (the record carries no id, so one listener object per run
    // keeps the id of the last dispatch: the ids are told apart by type).
    struct BusLog {
        std::vector<std::string> ids;
        void Add(const pa::IAbsMessageDoc& doc) {
            if (dynamic_cast<const Bus::ClearReport*>(&doc)) ids.push_back("1_19");
            if (dynamic_cast<const Bus::ClosePerfanalyzerUI*>(&doc)) ids.push_back("1_21");
            if (dynamic_cast<const Bus::SaveReport*>(&doc)) ids.push_back("1_4");
            if (dynamic_cast<const Bus::OpenPerfanalyzerUI*>(&doc)) ids.push_back("1_24");
        }
    };

    std::vector<std::string> Calls() {
        std::lock_guard lock(log->mutex);
        return log->calls;
    }
    // A text from the server, as the socket's receive task hands it over.
    void ServerSays(const std::string& text, std::size_t client = 0) { inners.at(client)->OnMessage.Invoke(text); }

    std::shared_ptr<ScriptedClient::Log> log = std::make_shared<ScriptedClient::Log>();
    std::vector<ScriptedClient*> inners;
    std::vector<std::string> bus;
    BusLog busLog;
    std::shared_ptr<PerfAnalyzerLiveLink> link = std::make_shared<PerfAnalyzerLiveLink>();
};

TEST_F(LiveLinkTest, AStartGreetsWithTheLiveLinkIdUnderBothNames) {
    Bus::StartLiveLink::Send();
    const std::string id = PerfAnalyzerLiveLink::LiveLinkId();
    const std::string prefix = pa::PerfAnalyzer::PlayerId() + "_";
    ASSERT_EQ(id.rfind(prefix, 0), 0u) << id;
    EXPECT_TRUE(std::regex_match(id.substr(prefix.size()), std::regex("[0-9]{13}"))) << id;  // UTC milliseconds
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "connect ws://127.0.0.1:6090/client {\"protocol_version\":\"0.4.5\",\"live_link_id\":\"" +
                              id + "\",\"project_sign\":\"" + id + "\"}");
    EXPECT_EQ(link->SaveState(),
              std::vector<std::string>{"WS 启动~ LiveLinkId:" + id + " URL:ws://127.0.0.1:6090/client"});
}

TEST_F(LiveLinkTest, TheServerDrivesStreamingReportingAndClose) {
    const std::vector<std::uint8_t> record(200, 7);
    link->StartLiveLinkCallBack();
    PerfAnalyzerLiveLink::OnSetFrameData(record, 104);  // not streaming yet: not sent
    ServerSays("connect_success");
    EXPECT_FALSE(PerfAnalyzerLiveLink::IsStartLiveLink());  // only the main thread's loop acts on it
    link->RenderMessageLoop();
    EXPECT_TRUE(PerfAnalyzerLiveLink::IsStartLiveLink());
    EXPECT_EQ(busLog.ids, (std::vector<std::string>{"1_19", "1_21"}));

    // A start request while streaming does nothing.
    Bus::StartLiveLink::Send();
    PerfAnalyzerLiveLink::OnSetFrameData(record, 104);
    std::thread([&] { PerfAnalyzerLiveLink::OnSetFrameData(record, 168); }).join();  // the logic thread's way

    ServerSays("up_report");
    link->RenderMessageLoop();
    EXPECT_FALSE(PerfAnalyzerLiveLink::IsStartLiveLink());
    PerfAnalyzerLiveLink::OnSetFrameData(record, 104);  // reporting: not sent
    Bus::UpReportState::Send(true);
    Bus::UpReportState::Send(false);

    ServerSays("close");
    ServerSays("something else");  // ignored
    link->RenderMessageLoop();
    Bus::UpReportState::Send(true);  // no client any more: not replied

    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.end()),
              (std::vector<std::string>{"binary 104 of 200", "binary 168 of 200", "text up_report_success",
                                        "text up_report_fail", "close"}));
    EXPECT_EQ(busLog.ids, (std::vector<std::string>{"1_19", "1_21", "1_4", "1_24", "1_24"}));
    const auto state = link->SaveState();
    EXPECT_EQ(
        std::vector<std::string>(state.begin() + 1, state.end()),
        (std::vector<std::string>{"Message:connect_success", "Message:up_report", "Message:close", "WS 关闭成功"}));

    // A new start after "close" makes a new client with the id of that moment.
    link->StartLiveLinkCallBack();
    EXPECT_EQ(inners.size(), 2u);
    EXPECT_NE(Calls().back().find("\"live_link_id\":\"" + PerfAnalyzerLiveLink::LiveLinkId() + "\""),
              std::string::npos);
}

TEST_F(LiveLinkTest, TwoTextsInOneTickAreHandledNewestFirst) {
    link->StartLiveLinkCallBack();
    ServerSays("up_report");
    ServerSays("connect_success");
    link->RenderMessageLoop();
    // connect_success first (streaming), then up_report (reporting).
    EXPECT_EQ(busLog.ids, (std::vector<std::string>{"1_19", "1_21", "1_4", "1_24"}));
    EXPECT_FALSE(PerfAnalyzerLiveLink::IsStartLiveLink());
}

TEST_F(LiveLinkTest, ASocketErrorEndsTheLinkOnTheNextTick) {
    link->StartLiveLinkCallBack();
    ServerSays("connect_success");
    link->RenderMessageLoop();
    inners[0]->OnError.Invoke(" .Net发生错误connection reset");
    player->RunFrame();  // the state line raised on the socket's thread reaches the bus
    EXPECT_TRUE(PerfAnalyzerLiveLink::IsStartLiveLink());
    link->RenderMessageLoop();
    EXPECT_FALSE(PerfAnalyzerLiveLink::IsStartLiveLink());
    EXPECT_EQ(Calls().back(), "close");
    EXPECT_TRUE(logs.Contains(" .Net发生错误connection reset"));
    const auto state = link->SaveState();
    EXPECT_NE(std::find(state.begin(), state.end(), " .Net发生错误connection reset"), state.end());
}

TEST_F(LiveLinkTest, TheStateListKeepsNineteenLinesAndAStartEmptiesIt) {
    for (int i = 0; i < 20; ++i) Bus::SaveReportState::Send("line " + std::to_string(i));
    const auto state = link->SaveState();
    ASSERT_EQ(state.size(), 19u);
    EXPECT_EQ(state.front(), "line 1");
    EXPECT_EQ(state.back(), "line 19");
    link->StartLiveLinkCallBack();
    EXPECT_EQ(link->SaveState().size(), 1u);  // only the start's own line
}

// The real client against the devserver's script: greeting, records, up_report, the upload
// result (answered here as the report store would), close.
TEST_F(LiveLinkTest, TheDevserverScriptRunsToUpReportSuccessAndClosed1000) {
    PerfAnalyzerLiveLink::SetClientFactory({});
    auto endpoint = std::make_shared<devserver::LiveLinkEndpoint>(devserver::LiveLinkEndpoint::Options{3, nullptr});
    devserver::Server server;
    devserver::RegisterLiveLinkEndpoint(server, endpoint);
    server.Start();
    pa::PerfAnalyzerURI::Servers servers;
    servers.liveLinkPort = server.WebSocketPort();
    pa::PerfAnalyzerURI::Configure(servers);

    // The report store's part: a save request answered with a successful upload.
    struct Store {
        void OnSave(const pa::IAbsMessageDoc&) { Bus::UpReportState::Send(true); }
    } store;
    pa::MessageManager::AddListener(Bus::SaveReport::kId, pa::MessageManager::Listener(&store, &Store::OnSave));

    const auto until = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            player->RunFrame();
            link->RenderMessageLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    const auto lines = [&] { return endpoint->Lines(); };

    Bus::StartLiveLink::Send();
    ASSERT_TRUE(until([] { return PerfAnalyzerLiveLink::IsStartLiveLink(); }));
    const std::vector<std::uint8_t> record = reporttest::PlainRecord();
    for (int i = 0; i < 3; ++i) PerfAnalyzerLiveLink::OnSetFrameData(record, static_cast<int>(record.size()));
    ASSERT_TRUE(until([&] { return lines().size() >= 4; })) << testing::PrintToString(lines());
    const std::string id = PerfAnalyzerLiveLink::LiveLinkId();
    EXPECT_EQ(lines(), (std::vector<std::string>{"live link: greeting 0.4.5 " + id + " " + id, "live link: 3 records",
                                                 "live link: up_report_success", "live link: closed 1000"}));
    EXPECT_FALSE(PerfAnalyzerLiveLink::IsStartLiveLink());
    server.Stop();
}

}  // namespace
}  // namespace perftest
