// The live-link script, driven through the endpoint's handlers with a recording session.
#include "endpoints/LiveLinkEndpoint.h"
#include "report/ReportBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using devserver::LiveLinkEndpoint;
using namespace reporttest;

// Stands in for a connection and keeps what the endpoint sends, in order. Binary data gets a
// "bin:" prefix so that it cannot pass for a text message in the comparisons. A closeStatus of 0
// means Close was not called; fragments and Drop leave no trace.
class RecordingSession : public devserver::WebSocketSession {
public:
    const std::string& Path() const override { return path_; }
    void SendText(std::string text) override { sent.push_back(std::move(text)); }
    void SendBinary(std::string bytes) override { sent.push_back("bin:" + bytes); }
    void SendFragments(bool, std::vector<std::string>) override {}
    void Close(std::uint16_t status, std::string description) override {
        closeStatus = status;
        closeReason = std::move(description);
    }
    void Drop() override {}

    std::vector<std::string> sent;
    int closeStatus = 0;
    std::string closeReason;

private:
    std::string path_ = LiveLinkEndpoint::kPath;
};

const std::string kRecord(PlainRecord().begin(), PlainRecord().end());

TEST(LiveLinkEndpoint, AGreetingThatIsNotOneClosesWith1008) {
    const struct {
        const char* name;
        bool binary;
        std::string data;
    } cases[] = {
        {"not JSON", false, "hello"},
        {"an array", false, R"(["0.4.5"])"},
        {"another protocol", false, R"({"protocol_version":"0.4.4","live_link_id":"p_1","project_sign":"p_1"})"},
        {"ids differ", false, R"({"protocol_version":"0.4.5","live_link_id":"p_1","project_sign":"p_2"})"},
        {"no sign", false, R"({"protocol_version":"0.4.5","live_link_id":"p_1"})"},
        {"a number id", false, R"({"protocol_version":"0.4.5","live_link_id":1,"project_sign":1})"},
        {"empty ids", false, R"({"protocol_version":"0.4.5","live_link_id":"","project_sign":""})"},
        {"a record first", true, kRecord},
    };
    for (const auto& c : cases) {
        // A new endpoint and session for each case, because a refused greeting ends the script for
        // its connection and would spoil the next case.
        LiveLinkEndpoint endpoint({});
        auto handlers = endpoint.Endpoint();
        auto session = std::make_shared<RecordingSession>();
        handlers.onMessage(session, c.binary, c.data);
        EXPECT_EQ(session->closeStatus, 1008) << c.name;
        EXPECT_TRUE(session->sent.empty()) << c.name;
        // Nothing more happens on that connection.
        handlers.onMessage(session, true, kRecord);
        EXPECT_TRUE(session->sent.empty()) << c.name;
    }
}

TEST(LiveLinkEndpoint, TheScriptRunsFromGreetingToClose) {
    std::vector<std::string> printed;
    // The 2 is the number of records to wait for before the endpoint asks for the report: below,
    // the first record brings no reply and the second brings "up_report".
    LiveLinkEndpoint endpoint({2, [&](const std::string& line) { printed.push_back(line); }});
    auto handlers = endpoint.Endpoint();
    auto session = std::make_shared<RecordingSession>();

    handlers.onMessage(session, false, R"({"protocol_version":"0.4.5","live_link_id":"p1_17","project_sign":"p1_17"})");
    EXPECT_EQ(session->sent, std::vector<std::string>{"connect_success"});
    // It leaves no printed line either, as the expected list at the end shows.
    handlers.onMessage(session, false, "up_report_success");  // too early: ignored
    handlers.onMessage(session, true, kRecord);
    EXPECT_EQ(session->sent.size(), 1u);
    handlers.onMessage(session, true, kRecord);
    EXPECT_EQ(session->sent.back(), "up_report");
    // This third record changes neither the messages sent nor the printed count, which stays at 2
    // records.
    handlers.onMessage(session, true, kRecord);  // was on its way before "up_report"
    handlers.onMessage(session, false, "up_report_fail");
    EXPECT_EQ(session->sent, (std::vector<std::string>{"connect_success", "up_report", "close"}));
    // The endpoint ends the script with the text "close" and does not close the socket itself, so
    // the status is still 0 and the test plays the peer's part by calling onClose.
    EXPECT_EQ(session->closeStatus, 0);
    handlers.onClose(session, 1000, "手动关闭");

    const std::vector<std::string> expected = {"live link: greeting 0.4.5 p1_17 p1_17", "live link: 2 records",
                                               "live link: up_report_fail", "live link: closed 1000"};
    EXPECT_EQ(printed, expected);
    // The same lines reach the print callback and the endpoint's own list, in the same order.
    EXPECT_EQ(endpoint.Lines(), expected);
}

TEST(LiveLinkEndpoint, AMessageThatIsNotOneRecordClosesWith1007) {
    // One record is 104 bytes, so this message has 208: decoding the first record stops at byte
    // 104 with 104 bytes left over, which are the two numbers in the expected reason.
    Bytes twoRecords = Cat({PlainRecord(), PlainRecord()});
    Bytes cut = PlainRecord();
    // Removing the last byte leaves 103, at offsets 0 to 102. The final one-byte field, isEnabled,
    // then starts at byte 103 with nothing left to read.
    cut.pop_back();
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason;
    } cases[] = {
        {"two records", twoRecords, "104 trailing bytes after the frame record at byte 104"},
        {"a cut record", cut, "frame record isEnabled: overrun (1 bytes needed, 0 left) at byte 103"},
    };
    for (const auto& c : cases) {
        LiveLinkEndpoint endpoint({});
        auto handlers = endpoint.Endpoint();
        auto session = std::make_shared<RecordingSession>();
        // The greeting has to succeed first; a record sent before it is refused with 1008, and the
        // record decoder's 1007 would not be seen.
        handlers.onMessage(session, false, R"({"protocol_version":"0.4.5","live_link_id":"a_1","project_sign":"a_1"})");
        handlers.onMessage(session, true, std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(session->closeStatus, 1007) << c.name;
        EXPECT_EQ(session->closeReason, c.reason) << c.name;
    }
}

}  // namespace
