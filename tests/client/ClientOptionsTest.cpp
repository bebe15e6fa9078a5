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
      {"--data-dir", ""}, {"--resources"}, {"--resources", ""}, {"--bogus"}, {"--accept-agreement", "--refuse-agreement"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(ClientOptions::Parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}
