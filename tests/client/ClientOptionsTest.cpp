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
    EXPECT_TRUE(options->perfDump.empty());
    EXPECT_FALSE(options->perfDevelopment);
    EXPECT_FALSE(options->liveLink);

    EXPECT_TRUE(options->cameraPermission.empty());

    options = ClientOptions::Parse(
        {"--perf-dump", "perf.jsonl", "--perf-development", "--camera-permission", "deny-always", "--live-link"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->cameraPermission, "deny-always");
    EXPECT_EQ(options->perfDump, "perf.jsonl");
    EXPECT_TRUE(options->perfDevelopment);
    EXPECT_TRUE(options->liveLink);
}

TEST(ClientOptions, ReadsScreenshotFolderAndScreenSize) {
    std::string error;
    auto options = ClientOptions::Parse({"--screenshot", "/tmp/shots", "--screen", "1280x720"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->screenshotDir, "/tmp/shots");
    EXPECT_EQ(options->screenWidth, 1280);
    EXPECT_EQ(options->screenHeight, 720);
    auto plain = ClientOptions::Parse({}, error);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->screenshotDir.empty());
    EXPECT_EQ(plain->screenWidth, 0) << "the engine's default size";
}

TEST(ClientOptions, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "12x"},
        {"--frames", "-3"},
        {"--seconds", "nan"},
        {"--seconds", "-1"},
        {"--seconds", "inf"},
        {"--data-dir", ""},
        {"--resources"},
        {"--tap-at", "1200"},
        {"--tap-at", "-1,5"},
        {"--tap-at", "1,2,3"},
        {"--tap-at", "x,5"},
        {"--tap-at"},
        {"--tap-button", ""},
        {"--resources", ""},
        {"--bogus"},
        {"--accept-agreement", "--refuse-agreement"},
        {"--perf-dump"},
        {"--perf-dump", ""},
        {"--screenshot"},
        {"--screenshot", ""},
        {"--screen", "1280"},
        {"--screen", "0x720"},
        {"--screen", "1280x-1"},
        {"--screen", "8193x100"},
        {"--screen", "x"},
        {"--screen", "12x34x5"},
        {"--camera-permission"},
        {"--camera-permission", "yes"},
        {"--camera-permission", "Grant"},
        {"--login-phone", "13800138000"},
        {"--login-code", "123456"},
        {"--tap"},
        {"--tap", ""},
        {"--login-phone", "13800138000", "--login-code", "1", "--login-password", "p"},
        {"--login-phone", ""},
        {"--realname"},
        {"--realname", "测试用户"},
        {"--realname", ":110101199003074514"},
        {"--realname", "测试用户:"},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(ClientOptions::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(ClientOptions, LoginScreenOptionsAndNamedTaps) {
    std::string error;
    auto options = ClientOptions::Parse(
        {"--login-phone", "13800138000", "--login-code", "123456", "--tap", "closeButton", "--tap", "activeBtn"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->loginPhone, "13800138000");
    EXPECT_EQ(options->loginCode, "123456");
    EXPECT_TRUE(options->loginPassword.empty());
    EXPECT_EQ(options->tapNames, (std::vector<std::string>{"closeButton", "activeBtn"}));
    options = ClientOptions::Parse({"--login-phone", "player1", "--login-password", "secret"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->loginPassword, "secret");
}

TEST(ClientOptions, RealnameSplitsAtTheLastColon) {
    std::string error;
    auto options = ClientOptions::Parse({"--realname", "A:B:11010119900307451X", "--tap-native-dialog"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->realnameName, "A:B");
    EXPECT_EQ(options->realnameId, "11010119900307451X");
    EXPECT_TRUE(options->tapNativeDialog);
}

TEST(ClientOptions, TapsKeepTheirOrderAcrossBothOptions) {
    std::string error;
    auto options =
        ClientOptions::Parse({"--tap-at", "1200,200", "--tap-button", "开始游戏", "--tap-at", "0.5,7"}, error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(options->taps.size(), 3u);
    EXPECT_EQ(options->taps[0].at, std::make_pair(1200.0f, 200.0f));
    EXPECT_TRUE(options->taps[0].button.empty());
    EXPECT_FALSE(options->taps[1].at);
    EXPECT_EQ(options->taps[1].button, "开始游戏");
    EXPECT_EQ(options->taps[2].at, std::make_pair(0.5f, 7.0f));
}

TEST(ClientOptions, ApiLoginTakesEachFormAndRefusesTheRest) {
    using Kind = zantrel::ApiLoginOption::Kind;
    struct Case {
        const char* text;
        Kind kind;
        const char* account;
        const char* secret;
        int provider;
    } good[] = {
        {"code:13800138000:123456", Kind::Code, "13800138000", "123456", -1},
        {"password:a@b.c:pa:ss", Kind::Password, "a@b.c", "pa:ss", -1},
        {"guest", Kind::Guest, "", "", -1},
        {"provider:7", Kind::Provider, "", "", 7},
        {"provider:13", Kind::Provider, "", "", 13},
    };
    for (const auto& c : good) {
        std::string error;
        auto options = ClientOptions::Parse({"--api-login", c.text, "--api-cooldown", "revoke"}, error);
        ASSERT_TRUE(options) << c.text << ": " << error;
        ASSERT_TRUE(options->apiLogin);
        EXPECT_EQ(options->apiLogin->kind, c.kind) << c.text;
        EXPECT_EQ(options->apiLogin->account, c.account) << c.text;
        EXPECT_EQ(options->apiLogin->secret, c.secret) << c.text;
        EXPECT_EQ(options->apiLogin->provider, c.provider) << c.text;
        EXPECT_EQ(options->apiCooldown, "revoke");
    }
    const std::vector<std::vector<std::string>> bad = {
        {"--api-login"},
        {"--api-login", "code"},
        {"--api-login", "code:13800138000"},
        {"--api-login", "code::123"},
        {"--api-login", "code:1:"},
        {"--api-login", "provider:x"},
        {"--api-login", "sms:1:2"},
        {"--api-login", "guest:1"},
        {"--api-login", "guest", "--api-cooldown", "wait"},
        {"--api-cooldown", "break"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(ClientOptions::Parse(args, error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
}

TEST(ClientOptions, BuyStepsKeepTheirOrderAndRefuseUnknownFields) {
    using zantrel::BuyStep;
    std::string error;
    auto options = ClientOptions::Parse({"--buy", "gem_limit", "--buy", "gem_60,wechat", "--buy",
                                         "gem_300,alipay,cancel", "--buy", "gem_60,close", "--buy", "gem_60,,fail=-7"},
                                        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->buys, (std::vector<BuyStep>{{"gem_limit", "", ""},
                                                   {"gem_60", "wechat", ""},
                                                   {"gem_300", "alipay", "cancel"},
                                                   {"gem_60", "close", ""},
                                                   {"gem_60", "", "fail=-7"}}));
    for (const char* bad :
         {"", ",wechat", "gem_60,paypal", "gem_60,wechat,maybe", "gem_60,wechat,fail=", "gem_60,wechat,success,x"}) {
        EXPECT_FALSE(ClientOptions::Parse({"--buy", bad}, error)) << bad;
        EXPECT_NE(error.find("--buy"), std::string::npos) << bad;
    }
}
