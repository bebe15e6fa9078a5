#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "FrameCapture.h"
#include "NetworkDiagnostics.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Features/PerfAnalyzerPacketLossRate.h"
#include "Runtime/Features/PerfAnalyzerTransportHook.h"

namespace perftest {
namespace {

using Loss = pa::PerfAnalyzerPacketLossRate;
using U16 = std::vector<std::uint16_t>;

TEST(PacketLossTest, ReceivedSequences) {
    struct Case {
        const char* name;
        U16 received;
        std::uint16_t inIndex;
        U16 lostPeriodsBack;  // k for each loss recorded as period (frame - k)
    };
    const std::vector<Case> cases = {
        {"in order", {1, 2, 3, 4}, 4, {}},
        {"one gap", {1, 2, 3, 5}, 5, {1}},
        {"jump from 3 to 10", {1, 2, 3, 10}, 10, {6, 5, 4, 3, 2, 1}},
        {"repeat moves the mark back", {1, 2, 2, 3}, 4, {}},
        {"older index", {1, 2, 5, 3, 4}, 7, {2, 1}},
        {"below the start restarts the count", {100, 101, 5, 6}, 4, {}},
        {"first index not 1", {40, 41, 43}, 4, {1}},
    };
    const std::uint16_t frame = pa::PerfAnalyzer::FrameIndex();
    for (const Case& c : cases) {
        Loss loss;
        for (auto r : c.received) loss.InNetIndex("net", r);
        const auto channel = loss.Channel("net");
        EXPECT_EQ(channel.inIndex, c.inIndex) << c.name;
        U16 expected;
        for (auto k : c.lostPeriodsBack) expected.push_back(static_cast<std::uint16_t>(frame - k));
        EXPECT_EQ(channel.inLossIndexs, expected) << c.name;
    }
}

TEST(PacketLossTest, AcknowledgedSequences) {
    struct Case {
        const char* name;
        int handedOut;
        U16 acks;
        bool removeAtEnd;
        U16 lost;  // indexes, relative to the channel's start period
        std::uint16_t receiveOutIndex;
    };
    const std::vector<Case> cases = {
        {"gap before 5", 5, {1, 2, 5}, false, {3, 4}, 5},
        {"first ack 2", 5, {2}, false, {1}, 2},
        {"ack beyond the handed-out index ignored", 5, {6, 5}, false, {1, 2, 3, 4}, 5},
        {"repeated ack ignored", 5, {3, 3}, false, {1, 2}, 3},
        {"older ack ignored", 5, {4, 2}, false, {1, 2, 3}, 4},
        {"removal loses up to two before the last", 10, {1, 2, 3, 4, 5}, true, {6, 7, 8}, 8},
        {"removal with everything acknowledged", 3, {1, 2, 3}, true, {}, 3},
    };
    for (const Case& c : cases) {
        Loss loss;
        U16 handed;
        loss.AddListenerOutLossData("net", [&handed](std::uint16_t i) { handed.push_back(i); });
        for (int i = 0; i < c.handedOut; ++i) loss.SendCheckLossFrameData();
        for (auto e : c.acks) loss.SetOutLossIndex("net", e);
        if (c.removeAtEnd) loss.RemoveListenerOutLossData("net");
        const auto channel = loss.Channel("net");
        ASSERT_EQ(handed.size(), static_cast<std::size_t>(c.handedOut)) << c.name;
        EXPECT_EQ(handed.back(), c.handedOut) << c.name;
        U16 expected;
        for (auto i : c.lost) expected.push_back(static_cast<std::uint16_t>(channel.outStartFrame + i));
        EXPECT_EQ(channel.outLossIndexs, expected) << c.name;
        EXPECT_EQ(channel.receiveOutIndex, c.receiveOutIndex) << c.name;
        if (c.removeAtEnd) {
            loss.SendCheckLossFrameData();  // no longer listened: nothing handed out
            EXPECT_EQ(handed.size(), static_cast<std::size_t>(c.handedOut)) << c.name;
        }
    }
}

TEST(PacketLossTest, RatesPerChannelAndOverall) {
    Loss loss;
    loss.AddListenerOutLossData("a", [](std::uint16_t) {});
    loss.SetOutLossIndex("unknown", 1);       // not created by an acknowledgement
    loss.AddListenerOutLossData("idle", {});  // without an action it is handed nothing
    for (int i = 0; i < 256; ++i) loss.SendCheckLossFrameData();
    loss.SetOutLossIndex("a", 5);  // 1..4 lost
    for (std::uint16_t r : {1, 2, 4, 5}) loss.InNetIndex("idle", r);
    const auto list = loss.GetNetworkLossList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "a");
    EXPECT_EQ(list[0].outLossRate, 156);  // 4 of 256 handed out
    EXPECT_EQ(list[1].id, "idle");
    EXPECT_EQ(list[1].outLossRate, 0);    // nothing handed out
    EXPECT_EQ(list[1].inLossRate, 2000);  // 1 of 5
    EXPECT_EQ(list[0].inLossRate, 0);
    EXPECT_EQ(loss.Channel("idle").outIndex, 0);
}

// Through the facade in a running analyzer.
class PacketLossRunningTest : public FrameCaptureTest {
protected:
    void ClosePeriod() {
        const auto index = pa::PerfAnalyzer::FrameIndex();
        while (pa::PerfAnalyzer::FrameIndex() == index) FrameAt(t += 0.05);
    }
    double t = 1.01;
};

TEST_F(PacketLossRunningTest, TheGameIsHandedAnIndexEachPeriodAndLossesLandInTheReport) {
    StartOnMainThread();
    U16 handed;
    pa::PerfAnalyzerAgent::AddListenerOutLossData("udp", [&handed](std::uint16_t i) { handed.push_back(i); });
    pa::PerfAnalyzerAgent::AddListenerOutLossData("udp", [&handed](std::uint16_t i) { handed.push_back(i); });
    for (int i = 0; i < 4; ++i) ClosePeriod();
    EXPECT_EQ(handed, (U16{1, 2, 3, 4}));
    pa::PerfAnalyzerAgent::SetOutLossIndex("udp", 4);
    pa::PerfAnalyzerAgent::SetInNetIndex("udp", 1);
    pa::PerfAnalyzerAgent::SetInNetIndex("udp", 3);
    const auto list = Loss::OnGetNetworkLossList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].outLossRate, 7500);
    EXPECT_EQ(list[0].inLossIndex, U16{static_cast<std::uint16_t>(pa::PerfAnalyzer::FrameIndex() - 1)});
    EXPECT_FLOAT_EQ(Loss::OnGetOutLossRate(), 0.75f);
    EXPECT_FLOAT_EQ(Loss::OnGetInLossRate(), 1.0f / 3.0f);
    int registered = 0;
    for (const auto& m : pa::PerfAnalyzerKeyEventMessage::FrameMessages()) {
        registered += m.messageInfo == "注册丢包监控 ID：udp";
    }
    EXPECT_EQ(registered, 1);

    pa::PerfAnalyzerAgent::Dispose();
    EXPECT_TRUE(Loss::OnGetNetworkLossList().empty());
    EXPECT_EQ(Loss::OnGetOutLossRate(), 0.0f);
}

TEST_F(PacketLossRunningTest, TransportMessagesFeedTheTotalsAndTheGameOnlyTheTables) {
    StartOnMainThread();
    ClosePeriod();
    outside::NetworkDiagnostics::OnReceive({std::make_shared<outside::TypedMessage>("Chat"), 40});
    outside::NetworkDiagnostics::OnSend({std::make_shared<outside::CommandMessage>(1), 7});
    pa::PerfAnalyzerAgent::NetworkIn("move", 100);
    ClosePeriod();
    pa::PerfAnalyzerFrame::SendFrameData();
    const auto net = records.back().networkFrameData;
    EXPECT_EQ(net.frameInByte, 40);
    EXPECT_EQ(net.frameOutByte, 7);
    ASSERT_EQ(net.inDataList.size(), 2u);
    EXPECT_EQ(net.inDataList[0].name, pa::PerfAnalyzerTransportHook::kInSign);
    EXPECT_EQ(net.inDataList[1].name, "move");
    ASSERT_EQ(net.outDataList.size(), 1u);
    EXPECT_EQ(net.outDataList[0].name, pa::PerfAnalyzerTransportHook::kOutSign);
    EXPECT_EQ(pa::PerfAnalyzerNetwork::AllInByte(), 40);

    pa::PerfAnalyzerAgent::Dispose();
    EXPECT_EQ(outside::NetworkDiagnostics::HandlerCount(), 0u);
}

TEST_F(PacketLossRunningTest, AtTheHighLevelMessagesAreSignedByTheirProcedure) {
    outside::RemoteProcedureCalls::ResetForTests();
    const auto ping = outside::RemoteProcedureCalls::Register("InvokeCmdPing");
    const auto move = outside::RemoteProcedureCalls::Register("Move");
    const auto update = outside::RemoteProcedureCalls::Register("InvokeRpcUpdate");
    pa::PerfAnalyzer::OnSetProfilerLevel(pa::PerfAnalyzer::ProfilerLevelEnum::HighLevel);
    StartOnMainThread();
    pa::PerfAnalyzer::OnSetProfilerLevel(pa::PerfAnalyzer::ProfilerLevelEnum::LowLevel);  // no effect now
    ClosePeriod();
    std::uint16_t unknown = 1;
    while (unknown == ping || unknown == move || unknown == update) ++unknown;
    outside::NetworkDiagnostics::OnSend({std::make_shared<outside::CommandMessage>(ping), 10});
    outside::NetworkDiagnostics::OnSend({std::make_shared<outside::CommandMessage>(move), 20});
    outside::NetworkDiagnostics::OnSend({std::make_shared<outside::RpcMessage>(ping), 30});  // prefix of the other kind
    outside::NetworkDiagnostics::OnSend({std::make_shared<outside::CommandMessage>(unknown), 5});
    outside::NetworkDiagnostics::OnReceive({std::make_shared<outside::RpcMessage>(update), 3});
    outside::NetworkDiagnostics::OnReceive({std::make_shared<outside::TypedMessage>("Welcome"), 4});
    ClosePeriod();
    pa::PerfAnalyzerFrame::SendFrameData();
    const auto net = records.back().networkFrameData;
    EXPECT_EQ(net.frameOutByte, 65);  // the unsigned message counts to the totals
    EXPECT_EQ(net.frameInByte, 7);
    std::vector<std::string> out, in;
    for (const auto& d : net.outDataList) out.push_back(d.name + ":" + std::to_string(d.totalByteCount));
    for (const auto& d : net.inDataList) in.push_back(d.name);
    EXPECT_EQ(out, (std::vector<std::string>{"Ping:10", "Move:20", "InvokeCmdPing:30"}));
    EXPECT_EQ(in, (std::vector<std::string>{"Update", "Welcome"}));
    outside::RemoteProcedureCalls::ResetForTests();
}

TEST_F(PacketLossRunningTest, ANetworkingThreadReportsWhileTheMainThreadClosesPeriods) {
    StartOnMainThread();
    ClosePeriod();
    std::thread network([] {
        for (int i = 1; i <= 2000; ++i) {
            outside::NetworkDiagnostics::OnReceive({std::make_shared<outside::TypedMessage>("Data"), 3});
            pa::PerfAnalyzerAgent::SetInNetIndex("udp", static_cast<std::uint16_t>(i));
        }
    });
    for (int i = 0; i < 20; ++i) ClosePeriod();
    network.join();
    EXPECT_EQ(pa::PerfAnalyzerNetwork::AllInByte(), 6000);
    const auto list = Loss::OnGetNetworkLossList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].inLossRate, 0);
}

}  // namespace
}  // namespace perftest
