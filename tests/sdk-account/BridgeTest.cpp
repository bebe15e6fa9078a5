#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "FakeAccountWrapper.h"

#include "Account/Analysis/InnerAnalysis.h"
#include "Account/Analysis/InnerAnalysisConfig.h"
#include "Account/Models/AccountErrors.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"
#include "Account/Native/NativeBridge.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NativeClassFactory.h"
#include "NotificationCenter/NotificationCenter.h"
#include "NotificationCenter/NotificationSdkKeys.h"

#include <thread>

namespace zantrel::test {
namespace {

class AccountBridgeTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        wrapper_ = std::make_shared<FakeAccountWrapper>();
        phone_ = std::make_shared<FakePhoneAuth>();
        auto& factory = android::NativeClassFactory::Instance();
        factory.Register(android::NativeAccountWrapper::kClassName, [w = wrapper_] { return w; });
        factory.Register(android::NativePhoneAuth::kClassName, [p = phone_] { return p; });
        for (const char* name :
             {"MoblieCarrier_CloseLoginPage", "MoblieCarrier_LoginPageEnter", "MoblieCarrier_SwitchOtherLogin"})
            NotificationCenter::Default().AddObserver(this, std::string(name),
                                                      std::function<void()>([this, name] { posts_.push_back(name); }));
    }
    void TearDown() override {
        NotificationCenter::Default().RemoveObserverAll(this);
        AccountTest::TearDown();
    }

    struct Outcome {
        bool success = false;
        std::string token;
        std::optional<ServiceError> error;
        int calls = 0;
    };
    AuthorizeCallable Capture(Outcome& outcome) {
        return AuthorizeCallable(
            [&outcome](const std::shared_ptr<ProviderAuthorize>& a) {
                ++outcome.calls;
                outcome.success = true;
                outcome.token = a->InfoJsonObject().value("token", "");
            },
            [&outcome](const ServiceError& e) {
                ++outcome.calls;
                outcome.error = e;
            });
    }
    static std::string Raw(const std::string& code, const std::string& msg, const std::string& token = "") {
        runtime::Json result = {{"code", code}, {"msg", msg}};
        if (!token.empty()) result["token"] = token;
        result["carrier"] = "CM";
        return runtime::Json{{"rawData", result.dump()}}.dump();
    }

    std::shared_ptr<FakeAccountWrapper> wrapper_;
    std::shared_ptr<FakePhoneAuth> phone_;
    std::vector<std::string> posts_;
};

TEST_F(AccountBridgeTest, CarrierAnswersAreTakenUntilOneCompletes) {
    using Posts = std::vector<std::string>;
    struct Case {
        std::vector<std::string> answers;  // codes (with message "m"), sent on one callback
        bool success;
        int code;
        std::string message;
        Posts posts;
    };
    const Case cases[] = {
        {{"600001", "700002", "600000", "600011"},
         true,
         0,
         "",
         {"MoblieCarrier_LoginPageEnter", "MoblieCarrier_CloseLoginPage"}},
        {{"700001"}, false, -1001, "取消登录", {"MoblieCarrier_CloseLoginPage", "MoblieCarrier_SwitchOtherLogin"}},
        {{"600011"}, false, -1, "m", {"MoblieCarrier_CloseLoginPage"}},
        {{"600008"}, false, 600008, "m", {"MoblieCarrier_CloseLoginPage"}},
        {{"abc"}, false, 0, "m", {"MoblieCarrier_CloseLoginPage"}},
        {{"700020", "700011"}, false, -1001, "取消登录", {"MoblieCarrier_CloseLoginPage"}},
        {{"600002"}, false, -1001, "取消登录", {"MoblieCarrier_CloseLoginPage"}},
        {{"600001"}, false, 0, "", {"MoblieCarrier_LoginPageEnter"}},
    };
    AndroidBridge bridge;
    for (const auto& c : cases) {
        posts_.clear();
        Outcome outcome;
        bridge.Authorize(AccountProviders::MoblieCarrier, Capture(outcome));
        ASSERT_EQ(wrapper_->calls.back(), "Authorize 13");
        for (const auto& code : c.answers)
            wrapper_->callbacks.back()->InvokeSuccessHandler(Raw(code, "m", "carrier-token"));
        Frames();
        EXPECT_EQ(posts_, c.posts) << c.answers.front();
        if (c.answers == std::vector<std::string>{"600001"}) {
            EXPECT_EQ(outcome.calls, 0) << "the page stays open";
            continue;
        }
        EXPECT_EQ(outcome.calls, 1) << c.answers.front();
        EXPECT_EQ(outcome.success, c.success) << c.answers.front();
        if (c.success) {
            EXPECT_EQ(outcome.token, "carrier-token");
        } else {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->Code(), c.code) << c.answers.front();
            EXPECT_EQ(outcome.error->Message(), c.message) << c.answers.front();
        }
    }
}

TEST_F(AccountBridgeTest, AnswersFromAPlatformThreadReachTheCallerOnTheMainThreadInOrder) {
    AndroidBridge bridge;
    Outcome outcome;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id answeredOn;
    bridge.Authorize(AccountProviders::MoblieCarrier, AuthorizeCallable(
                                                          [&](const std::shared_ptr<ProviderAuthorize>& a) {
                                                              answeredOn = std::this_thread::get_id();
                                                              ++outcome.calls;
                                                              outcome.token = a->InfoJsonObject().value("token", "");
                                                          },
                                                          {}));
    auto callback = wrapper_->callbacks.back();
    std::thread platform([callback] {
        callback->InvokeSuccessHandler(Raw("600001", "page"));
        callback->InvokeSuccessHandler(Raw("600000", "ok", "t-1"));
        callback->InvokeSuccessHandler(Raw("600000", "again", "t-2"));
    });
    platform.join();
    EXPECT_EQ(outcome.calls, 0) << "nothing on the platform thread";
    Frames();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.token, "t-1");
    EXPECT_EQ(answeredOn, mainThread);
}

TEST_F(AccountBridgeTest, AuthorizationAnswersAndMalformedCarrierData) {
    AndroidBridge bridge;
    Outcome missing, guest, failed;
    bridge.Authorize(AccountProviders::MoblieCarrier, Capture(missing));
    wrapper_->callbacks.back()->InvokeSuccessHandler(R"({"code":"600000"})");
    bridge.Authorize(LoginOptions::From(5), Capture(guest));
    EXPECT_EQ(wrapper_->calls.back(), "Authorize -1") << "the guest option has no provider";
    wrapper_->callbacks.back()->InvokeSuccessHandler(R"({"guest_id":"g","channel":"android"})");
    bridge.Authorize(AccountProviders::Google, Capture(failed));
    wrapper_->callbacks.back()->InvokeFailureHandler(7, "google down");
    Frames();
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->Message(), "一键登录返回数据异常，缺少 rawData 字段");
    EXPECT_TRUE(guest.success);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->Code(), 7);
}

TEST_F(AccountBridgeTest, CarrierPrefetchRunsOnceAndMissingKitFailsPerCall) {
    auto bridge = std::make_shared<AndroidBridge>();
    bridge->Initialize();
    AppServerConfig config;
    config.AuthItems = {{13, true, false}, {9, true, false}};
    NotificationCenter::Default().Post(NotificationSdkKeys::ServerConfigUpdated, config);
    NotificationCenter::Default().Post(NotificationSdkKeys::ServerConfigUpdated, config);
    ASSERT_EQ(phone_->calls.size(), 1u);
    EXPECT_NE(phone_->calls[0].find("\"termsUrl\""), std::string::npos);
    NotificationCenter::Default().Post(std::string("MoblieCarrier_CloseLoginPage"));
    EXPECT_EQ(phone_->calls.back(), "QuitLoginPage");

    android::NativeClassFactory::Instance().Register(android::NativePhoneAuth::kClassName, {});
    AndroidBridge withoutKit;
    std::optional<ServiceError> error;
    withoutKit.AccelerateLoginPage(
        ResultCallable<MoblieCarrierAuthResult>({}, [&](const ServiceError& e) { error = e; }));
    Frames();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Message(), "一键登录模块未集成，无法使用一键登录功能");
}

TEST_F(AccountBridgeTest, MiniGameConsumerServiceAndTheDefaultBridge) {
    AndroidBridge bridge;
    TSDKWeChatExtraConfig config;
    config.MiniGameOriginID = "gh_1";
    config.MiniGamePath = "p";
    config.MiniGameType = WeChatMiniGameType::Preview;
    bridge.TryOpenMiniGame(config.MiniGameConfig());
    EXPECT_EQ(wrapper_->calls.back(), R"(OpenWeChatMiniGame {"miniGameOriginId":"gh_1","environment":2,"path":"p"})");
    bridge.OpenConsumerService("javascript:alert(1)");
    bridge.OpenConsumerService("https://help.test/x");
    EXPECT_EQ(wrapper_->calls.back(), "OpenConsumerService https://help.test/x");
    EXPECT_EQ(std::count(wrapper_->calls.begin(), wrapper_->calls.end(), "OpenConsumerService javascript:alert(1)"), 0);

    DefaultBridge fallback;
    fallback.Initialize();
    EXPECT_EQ(fallback.GuestId(), "device-1");
    fallback.RegenerateGuestId();
    EXPECT_EQ(fallback.GuestId().size(), 32u);
    DefaultBridge again;
    again.Initialize();
    EXPECT_EQ(again.GuestId(), fallback.GuestId()) << "kept under the guest key";
    EXPECT_NO_THROW(fallback.OpenConsumerService("https://x"));
    EXPECT_TRUE(log_->Contains("当前平台不支持打开客服服务"));
    Outcome guest, other;
    fallback.Authorize(LoginOptions::From(5), Capture(guest));
    fallback.Authorize(LoginOptions::From(3), Capture(other));
    EXPECT_EQ(guest.calls + other.calls, 0) << "never inside the call";
    Frames();
    EXPECT_TRUE(guest.success);
    EXPECT_EQ(other.error->Message(), "当前平台暂不支持此登录");

    std::optional<bool> opened;
    CustomerService::OpenContactUs([&](bool ok) { opened = ok; });
    EXPECT_EQ(opened, false);
}

TEST_F(AccountBridgeTest, InnerAnalysisAddsIdAndVersionAndEnablesOnlyWithConfiguredKeys) {
    InnerAnalysis::ReportPageShow("early");
    InnerAnalysis::Initialize();
    EXPECT_TRUE(log_->Contains("未配置数据分析服务上报参数"));
    auto keys = std::make_shared<InnerAnalysisConfig>();
    keys->ReleaseAccessKeyId = "REL_demo0000000000000000";
    keys->ReleaseAccessKeySecret = "REL_secret00000000000000000000000";
    keys->EndPoint = "http://127.0.0.1:1/analytics";
    config_->extras = {keys};
    InnerAnalysis::Initialize();
    InnerAnalysis::ReportPageShow("登录页");
    InnerAnalysis::ReportEvent("charge", runtime::Json{{"app_id", "caller"}, {"amount", 6}});
    InnerAnalysis::ReportButtonClick("p", "b", "d", false);
    InnerAnalysis::ReportButtonClickResClear(200, "{}");
    InnerAnalysis::SaveReportButtonClick("p2", "b2", "d2");
    InnerAnalysis::ReportButtonClickResClear(1, "x");
    InnerAnalysis::ReportButtonClickResClear(2, "y");

    const std::vector<std::string> expected = {
        R"(ReportAnalysisEvent page_show {"curr_page":"early","app_id":"","sdk_version":"2.5.3"})",
        R"(EnableAnalysis {"accessKeyId":"REL_demo0000000000000000","accessKeySecret":"REL_secret00000000000000000000000","endPoint":"http://127.0.0.1:1/analytics","app_id":"1000000001","sdk_version":"2.5.3"})",
        R"(ReportAnalysisEvent page_show {"curr_page":"登录页","app_id":"1000000001","sdk_version":"2.5.3"})",
        R"(ReportAnalysisEvent charge {"amount":6,"app_id":"1000000001","sdk_version":"2.5.3"})",
        R"(ReportAnalysisEvent button_click {"curr_page":"p","click_button":"b","app_id":"1000000001","sdk_version":"2.5.3"})",
        R"(ReportAnalysisEvent button_click_res {"result_code":200,"result_message":"{}","app_id":"1000000001","sdk_version":"2.5.3"})",
        R"(ReportAnalysisEvent button_click_res {"curr_page":"p2","click_button":"b2","post_data":"d2","result_code":1,"result_message":"x","app_id":"1000000001","sdk_version":"2.5.3"})",
        R"(ReportAnalysisEvent button_click_res {"curr_page":"p2","click_button":"b2","post_data":"d2","result_code":2,"result_message":"y","app_id":"1000000001","sdk_version":"2.5.3"})",
    };
    EXPECT_EQ(wrapper_->calls, expected);

    wrapper_->calls.clear();
    config_->target = ServiceTarget::Overseas;
    InnerAnalysis::Initialize();
    EXPECT_TRUE(wrapper_->calls.empty()) << "no key pair handed over on Overseas";
    EXPECT_TRUE(log_->Contains("（海外-正式环境）未配置数据分析服务上报参数"));
}

}  // namespace
}  // namespace zantrel::test
