// The demo lobby's device agents in the real client against the local servers: two runs on one
// data folder, the first logged in through the account API and pressing the invite, scan and
// vibrate buttons, the second only scanning. Attribution calls, the invite code in the album, the
// camera grant kept across runs, and the attribution token in no log line and no file.
#include <gtest/gtest.h>

#include <cstdint>

#include "ClientStartupFixture.h"

namespace {

using namespace clientstartup;

std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

TEST_F(ClientStartupTest, TheLobbysInviteScanAndVibrateButtonsAndAttributionAcrossTwoRuns) {
    const fs::path attribution = dir / "data" / "Attribution" / "events.jsonl";
    auto sent = [&](const std::string& event) {
        return ReadText(attribution).find("\"event\":\"" + event + "\"") != std::string::npos;
    };
    const ClientRun first = RunClient(
        {"--non-interactive", "--api-login", "code:13800138000:123456", "--camera-permission", "grant", "--tap-button",
         "邀请", "--tap-button", "扫码", "--tap-button", "震动"},
        {"[Game] 邀请二维码: ", "[Game] 相机权限: ", "[VibrationTool] Vibrate("}, [&] { return sent("player_login"); });
    ASSERT_TRUE(first.gameRan) << first.log;
    const auto userId = accounts->UserIdOf("13800138000");
    ASSERT_TRUE(userId);
    EXPECT_NE(first.log.find("[Game] 邀请二维码: grintax://invite?pid="), std::string::npos) << first.log;
    EXPECT_NE(first.log.find("[Game] 相机权限: 1"), std::string::npos) << first.log;
    EXPECT_NE(first.log.find("[VibrationTool] Vibrate(40, 255)"), std::string::npos) << first.log;
    // The account's user id is the attribution client id and open id.
    const std::string calls = ReadText(attribution);
    EXPECT_NE(calls.find("\"call\":\"start\",\"token\":\"***\",\"clientId\":\"" + *userId + "\""), std::string::npos)
        << calls;
    EXPECT_NE(calls.find("\"openId\":\"" + *userId + "\""), std::string::npos) << calls;
    EXPECT_FALSE(sent("player_login_2"));

    // The invite code: one 256 x 256 RGBA PNG in the album.
    std::vector<fs::path> pictures = FilesUnder(dir / "data" / "Pictures");
    ASSERT_EQ(pictures.size(), 1u);
    const std::string png = ReadText(pictures[0]);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian32(png, 16), 256u);
    EXPECT_EQ(BigEndian32(png, 20), 256u);

    const ClientRun second = RunClient({"--non-interactive", "--tap-button", "扫码"}, {"[Game] 相机权限: "},
                                       [&] { return sent("player_login_2"); });
    ASSERT_TRUE(second.gameRan) << second.log;
    // Denied is the default answer of a request: 1 here is the grant kept from the first run.
    EXPECT_NE(second.log.find("[Game] 相机权限: 1"), std::string::npos) << second.log;
    EXPECT_TRUE(sent("player_login_2"));

    const std::string token = "demo0000000000000000000000000000";
    EXPECT_EQ(first.log.find(token), std::string::npos);
    EXPECT_EQ(second.log.find(token), std::string::npos);
    for (const auto& file : FilesUnder(dir / "data")) EXPECT_EQ(ReadText(file).find(token), std::string::npos) << file;
}

}  // namespace
