/*
 * Checks how server addresses are built from the configured hosts and the upload type stored with
 * the token, and how the server clock is derived from a configuration reply. This state lives in
 * statics, so the tests set what they need and rely on the fixture's TearDown to put the rest back
 * to its start values.
 */
#include <gtest/gtest.h>

#include "PerfTestFixture.h"

namespace perftest {
namespace {

using pa::PerfAnalyzerTimeData;
using pa::PerfAnalyzerURI;
using Type = pa::PerfAnalyzerToken::UploadTypeEnum;

class PerfAnalyzerURITest : public PerfTest {};

TEST_F(PerfAnalyzerURITest, TheUploadTypeSelectsTheServer) {
    PerfAnalyzerURI::Configure(
        {"https://perf.example.com", "https://perf-global.example.com/", "10.1.2.3", 6088, 6090});
    // The configured base has no final slash and gains one; the Global base already ends in one
    // and is not given a second.
    EXPECT_EQ(PerfAnalyzerURI::GetUrlForUploadType(Type::Default), "https://perf.example.com/");
    EXPECT_EQ(PerfAnalyzerURI::GetUrlForUploadType(Type::Global), "https://perf-global.example.com/");
    EXPECT_EQ(PerfAnalyzerURI::GetUrlForUploadType(Type::Dev), "http://10.1.2.3:6088/");
    // A value outside the enum falls back to the Dev address.
    EXPECT_EQ(PerfAnalyzerURI::GetUrlForUploadType(static_cast<Type>(7)), "http://10.1.2.3:6088/");
    EXPECT_EQ(PerfAnalyzerURI::GetLiveLinkUrl(), "ws://10.1.2.3:6090/client");

    // The configuration and upload getters take no type argument: they use the one stored with the
    // token, so this call must come first.
    pa::PerfAnalyzerToken::InitToken(kToken, Type::Global);
    EXPECT_EQ(PerfAnalyzerURI::GetConfigUrl(), "https://perf-global.example.com/1.0/report/get_config");
    EXPECT_EQ(PerfAnalyzerURI::GetUploadUrl(), "https://perf-global.example.com/1.0/report/upload2");
    EXPECT_EQ(PerfAnalyzerURI::GeUploadImageUrl(), "https://perf-global.example.com/1.0/report/upload_image");
    EXPECT_EQ(PerfAnalyzerURI::GetLocalUrl(), engine::Application::persistentDataPath());
}

TEST_F(PerfAnalyzerURITest, TheDevelopmentServerDefaultsToThisMachine) {
    EXPECT_EQ(PerfAnalyzerURI::GetUrlForUploadType(Type::Dev), "http://127.0.0.1:6088/");
    EXPECT_EQ(PerfAnalyzerURI::GetLiveLinkUrl(), "ws://127.0.0.1:6090/client");
}

TEST_F(PerfAnalyzerURITest, AnEmptyTokenIsRefusedAndStoresNothing) {
    EXPECT_TRUE(pa::PerfAnalyzerToken::InitToken(kToken, Type::Dev));
    EXPECT_FALSE(pa::PerfAnalyzerToken::InitToken("", Type::Global));
    EXPECT_EQ(pa::PerfAnalyzerToken::GetToken(), kToken);
    EXPECT_EQ(pa::PerfAnalyzerToken::GetUploadType(), Type::Dev);
}

TEST_F(PerfAnalyzerURITest, TheServerClockFollowsTheConfigurationReply) {
    EXPECT_EQ(PerfAnalyzerTimeData::ConfigServerDiffTime(), 0);  // no reply: the local clock
    const auto before = PerfAnalyzerTimeData::GetSecond();
    EXPECT_GE(PerfAnalyzerTimeData::GetServerTime(), before);
    EXPECT_GE(PerfAnalyzerTimeData::GetMillisecond() / 1000, before);

    PerfAnalyzerTimeData::SetConfigServerTime(PerfAnalyzerTimeData::GetSecond() + 120);
    // The difference is local minus server time: a server 120 s ahead gives about -120, and taking
    // that away from the local time yields the server's.
    const auto diff = PerfAnalyzerTimeData::ConfigServerDiffTime();
    EXPECT_TRUE(diff == -120 || diff == -121) << diff;  // a second may turn between the reads
    EXPECT_EQ(PerfAnalyzerTimeData::GetServerTime() - PerfAnalyzerTimeData::GetSecond(), -diff);
}

}  // namespace
}  // namespace perftest
