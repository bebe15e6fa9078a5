#include "ProgramOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using devserver::ProgramOptions;

TEST(ProgramOptions, ReadsEveryFlag) {
    ProgramOptions options =
        ProgramOptions::Parse({"--port", "8080", "--ws-port", "0", "--content", "build/cdn", "--faults", "f.json",
                               "--seconds", "2.5", "--settings", "s.json", "--perf-feature", "5,21", "--no-ranges",
                               "--reports", "reports", "--live-link-records", "3"});
    EXPECT_EQ(options.server.port, 8080);
    EXPECT_EQ(options.server.webSocketPort, 0);
    EXPECT_EQ(options.server.content, "build/cdn");
    EXPECT_EQ(options.faults, "f.json");
    EXPECT_EQ(options.settings, "s.json");
    EXPECT_EQ(options.seconds, 2.5);
    EXPECT_EQ(options.perfFeature, "5,21");
    EXPECT_EQ(options.reports, "reports");
    EXPECT_EQ(options.liveLinkRecords, 3u);
    EXPECT_FALSE(options.help);
    EXPECT_FALSE(options.server.ranges);

    ProgramOptions defaults = ProgramOptions::Parse({});
    EXPECT_EQ(defaults.server.port, 0);
    EXPECT_FALSE(defaults.seconds.has_value());
    EXPECT_TRUE(defaults.settings.empty());
    EXPECT_TRUE(defaults.perfFeature.empty());
    EXPECT_TRUE(defaults.reports.empty());
    EXPECT_TRUE(defaults.server.ranges);
    EXPECT_EQ(defaults.liveLinkRecords, 10u);
}

TEST(ProgramOptions, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> bad = {
        {"--port"},
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "80x"},
        {"--seconds", "0"},
        {"--seconds", "soon"},
        {"--verbose"},
        {"8080"},
        {"--reports"},
        {"--live-link-records", "0"},
        {"--live-link-records", "-2"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front());
        EXPECT_THROW(ProgramOptions::Parse(args), std::invalid_argument);
    }
}

}  // namespace
