// The client's performance reports end to end: the launch report reaches the analysis server as
// Main starts, and a client killed outright delivers its unfinished report at its next start.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "ClientStartupFixture.h"
#include "ReportDecoder.h"
#include "nlohmann/json.hpp"

namespace {

using namespace clientstartup;
using Json = nlohmann::json;

// The dump's frame lines, one list per report (the last one still running).
std::vector<std::vector<Json>> DumpedReports(const fs::path& dump) {
    std::vector<std::vector<Json>> reports(1);
    std::ifstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const Json entry = Json::parse(line, nullptr, false);
        if (entry.is_discarded()) continue;  // a line the kill cut short
        if (entry.contains("frame")) reports.back().push_back(entry["frame"]);
        if (entry.contains("report")) reports.emplace_back();
    }
    return reports;
}

TEST_F(ClientStartupTest, AClientKilledAfterTenPeriodsDeliversTheReportAsAppKillAtItsNextStart) {
    const fs::path dump = dir / "perf.jsonl";
    // The launch report ends as Main starts; the next one is killed once it holds 12 periods.
    const auto killedReport = [&] {
        const auto reports = DumpedReports(dump);
        return reports.size() >= 2 && reports.back().size() >= 12;
    };
    const ClientRun killed =
        RunClient({"--non-interactive", "--perf-dump", dump.string()}, {kGameRunning}, killedReport, SIGKILL);
    ASSERT_TRUE(killed.gameRan) << killed.log;
    const auto reports = DumpedReports(dump);
    ASSERT_GE(reports.size(), 2u);
    const std::vector<Json> dumped = reports.back();
    ASSERT_GE(dumped.size(), 12u);
    for (const auto& upload : analysis->Uploads()) EXPECT_EQ(upload.type, "Normal");

    const auto appKill = [&] {
        for (const auto& upload : analysis->Uploads()) {
            if (upload.type == "AppKill") return true;
        }
        return false;
    };
    const ClientRun next = RunClient({"--non-interactive"}, {kGameRunning}, appKill);
    ASSERT_TRUE(appKill()) << next.log;
    std::vector<devserver::PerfAnalyzerEndpoints::Upload> appKills;
    for (const auto& upload : analysis->Uploads()) {
        if (upload.type == "AppKill") appKills.push_back(upload);
    }
    ASSERT_EQ(appKills.size(), 1u);
    const auto& body = appKills[0].body;
    const auto decoded =
        report::ReportDecoder::DecodeReport(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    const Json& frames = decoded.json["frames"];
    // Every dumped record of the killed report, and at most the one the kill kept from the dump.
    ASSERT_GE(frames.size(), dumped.size());
    ASSERT_LE(frames.size(), dumped.size() + 1);
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i]["frameId"], dumped[i]["frameId"]);
        EXPECT_EQ(frames[i]["fps"], dumped[i]["cpuFrameData"]["fps"]);
        EXPECT_EQ(frames[i]["frameDeviceMemory"], dumped[i]["memoryFrameData"]["frameDeviceMemory"]);
        EXPECT_EQ(frames[i]["drawCall"], dumped[i]["gfxFrameData"]["drawCall"]);
    }
    // The sync pieces were used up and begun anew by the second run, which then ended cleanly.
    for (const char* piece : {"SyncFileMeta.txt", "SyncFileReport.txt", "SyncFileData.txt"}) {
        EXPECT_FALSE(fs::exists(dir / "data" / piece)) << piece;
    }
}

}  // namespace
