#include <gtest/gtest.h>

#include "ClientOptions.h"

using zantrel::ClientOptions;

TEST(ClientOptions, ReadsBoundsAndDataDir) {
  std::string error;
  auto options = ClientOptions::Parse(
      {"--frames", "300", "--seconds", "2.5", "--data-dir", "/tmp/x", "--resources", "/opt/res"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->resourcesDir, "/opt/res");
  EXPECT_EQ(options->maxFrames, 300);
  EXPECT_DOUBLE_EQ(*options->maxSeconds, 2.5);
  EXPECT_EQ(options->dataDir, "/tmp/x");
}

TEST(ClientOptions, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "12x"}, {"--frames", "-3"},
      {"--seconds", "nan"}, {"--seconds", "-1"}, {"--seconds", "inf"},
      {"--data-dir", ""}, {"--resources"}, {"--tap-at", "1200"}, {"--tap-at", "-1,5"}, {"--tap-at", "1,2,3"},
      {"--tap-at", "x,5"}, {"--tap-at"}, {"--tap-button", ""}, {"--resources", ""}, {"--bogus"}, {"--accept-agreement", "--refuse-agreement"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(ClientOptions::Parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(ClientOptions, TapsKeepTheirOrderAcrossBothOptions) {
  std::string error;
  auto options = ClientOptions::Parse({"--tap-at", "1200,200", "--tap-button", "开始游戏", "--tap-at", "0.5,7"}, error);
  ASSERT_TRUE(options) << error;
  ASSERT_EQ(options->taps.size(), 3u);
  EXPECT_EQ(options->taps[0].at, std::make_pair(1200.0f, 200.0f));
  EXPECT_TRUE(options->taps[0].button.empty());
  EXPECT_FALSE(options->taps[1].at);
  EXPECT_EQ(options->taps[1].button, "开始游戏");
  EXPECT_EQ(options->taps[2].at, std::make_pair(0.5f, 7.0f));
}
