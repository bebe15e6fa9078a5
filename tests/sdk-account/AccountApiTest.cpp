#include <gtest/gtest.h>

#include "FlowFixture.h"

#include "Account/AccountLogger.h"
#include "Account/TolvaAccount.h"

namespace zantrel::test {
namespace {

class AccountApiTest : public AccountFlowTest {
protected:
    void LoggedIn() {
        auto api = TolvaAccount::API().CreateLoginWithCodeFlow();
        api->Account = "13800138000";
        api->Code = "1";
        Outcome o;
        TolvaAccount::API().Login(api, CaptureApi(o));
        network_->Reply("/account/login_by_chk_code", LoginAnswer("u-1"));
        network_->Reply("/native/verify_limits", LimitAnswer(1));
        ASSERT_TRUE(o.token);
        posts_.clear();
        network_->sent.clear();
    }
};

class ForeignFlow final : public ILoginApiClass, public IRegisterApiClass, public IRetrieveApiClass {};

TEST_F(AccountApiTest, UnsupportedFlowObjectsFailThroughTheirCallable) {
    StartModule();
    Outcome login;
    TolvaAccount::API().Login(std::make_shared<ForeignFlow>(), CaptureApi(login));
    TolvaAccount::API().Login(nullptr, CaptureApi(login));
    std::vector<std::string> messages;
    TolvaAccount::API().RegisterAccount(
        std::make_shared<ForeignFlow>(),
        RegisterCallable({}, [&](const RegisterAccountError& e) { messages.push_back(e.Message()); }));
    TolvaAccount::API().RetrieveAccount(
        std::make_shared<ForeignFlow>(),
        RetrieveCallable({}, [&](const RetrieveAccountError& e) { messages.push_back(e.Message()); }));
    EXPECT_EQ(login.calls, 2);
    EXPECT_EQ(login.error->Code(), -1);
    EXPECT_EQ(login.error->Message(), "不支持的登录方式");
    EXPECT_EQ(messages, (std::vector<std::string>{"不支持的注册方式", "不支持的找回方式"}));
    EXPECT_TRUE(network_->sent.empty());
    EXPECT_FALSE(Manager().IsLoginRunning());
}

TEST_F(AccountApiTest, OwnCodeSendsOfRegisterRetrieveAndCodeLogin) {
    struct Case {
        ServiceTarget target;
        std::string account;
        int flow;  // 0 register, 1 retrieve, 2 code login
        int action;
        int category;
    };
    const Case cases[] = {
        {ServiceTarget::Mainland, "13800138000", 0, 2, 1},
        {ServiceTarget::Overseas, "ab@c.de", 0, 2, 2},
        {ServiceTarget::Mainland, "13800138000", 1, 12, 1},
        {ServiceTarget::Mainland, "13800138000", 2, 1, 1},
        {ServiceTarget::Mainland, "", 0, 0, 0},
    };
    StartModule();
    for (const auto& c : cases) {
        config_->target = c.target;
        network_->sent.clear();
        std::string status = "unset";
        std::optional<int> code;
        SmsCodeCompleted completed = [&](const std::string& s, const SendCodeSdkError* e) {
            status = s;
            if (e) code = e->Code();
        };
        std::shared_ptr<ITolvaSmsCodeSend> flow;
        if (c.flow == 0) {
            auto f = TolvaAccount::API().CreateRegisterWithPasswordFlow();
            f->Account = c.account;
            flow = f;
        } else if (c.flow == 1) {
            auto f = TolvaAccount::API().CreateRetrieveWithCodeFlow();
            f->Account = c.account;
            flow = f;
        } else {
            auto f = TolvaAccount::API().CreateLoginWithCodeFlow();
            f->Account = c.account;
            flow = f;
        }
        flow->SendSmsCode(completed);
        if (c.account.empty()) {
            EXPECT_TRUE(network_->sent.empty());
            EXPECT_EQ(status, "");
            EXPECT_EQ(code, -1);
            continue;
        }
        ASSERT_EQ(network_->sent.size(), 1u);
        EXPECT_EQ(network_->Params(0)["code_action"], c.action);
        EXPECT_EQ(network_->Params(0)["code_category"], c.category);
        network_->Fail("/common/create_code", ServiceError(30001, "发送太频繁"));
        EXPECT_EQ(code, 30001);
    }
}

TEST_F(AccountApiTest, DeletionReportsTheDeadlineThenLogsOut) {
    StartModule();
    LoggedIn();
    auto api = TolvaAccount::API().CreateDeleteAccountWithCodeFlow();
    std::string status;
    api->SendSmsCode([&](const std::string& s, const SendCodeSdkError*) { status = s; });
    ASSERT_EQ(network_->sent.size(), 1u);
    EXPECT_EQ(network_->Params(0).dump(), R"({"account":"","code_action":17,"code_category":1})")
        << "to the bound phone";
    network_->Reply("/common/create_code", runtime::Json());
    EXPECT_EQ(status, "success");

    api->Code = "123456";
    std::optional<std::int64_t> deadline;
    bool loggedInAtSuccess = false;
    TolvaAccount::API().DeleteAccount(*api, DeleteAccountCallable(
                                                [&](std::int64_t d) {
                                                    deadline = d;
                                                    loggedInAtSuccess =
                                                        AccountService::Instance()->Profile() != nullptr;
                                                },
                                                {}));
    EXPECT_EQ(network_->Line(1), "DELETE v1 /pc/permanently_delete");
    network_->Reply("/pc/permanently_delete", {{"deadline", 1767225600}});
    EXPECT_EQ(deadline, 1767225600);
    EXPECT_TRUE(loggedInAtSuccess);
    EXPECT_EQ(posts_, std::vector<std::string>{"zantrel.sdk.account.logout.message"});
    EXPECT_EQ(AccountService::Instance()->InnerToken(), nullptr);
    EXPECT_EQ(AccountService::Instance()->ExtraData(), runtime::Json::object());

    TolvaAccount::Logout();
    EXPECT_EQ(posts_.size(), 1u) << "no token: nothing to log out";
}

TEST_F(AccountApiTest, RegistrationDoesNotLogInAndUnbindNeedsTheBindItem) {
    StartModule();
    auto reg = TolvaAccount::API().CreateRegisterWithPasswordFlow();
    reg->Account = "13900139000";
    reg->Password = "pw";
    reg->Code = "1";
    bool registered = false;
    TolvaAccount::API().RegisterAccount(reg, RegisterCallable([&] { registered = true; }, {}));
    network_->Reply("/account/signup", LoginAnswer("u-new"));
    EXPECT_TRUE(registered);
    EXPECT_EQ(AccountService::Instance()->InnerToken(), nullptr);

    LoggedIn();
    auto unbind = TolvaAccount::API().CreateUnbindWithProviderFlow();
    unbind->Provider = AccountProviders::WeChat;
    std::optional<int> code;
    bool unbound = false;
    UnbindCallable callable([&] { unbound = true; }, [&](const AccountSdkError& e) { code = e.Code(); });
    TolvaAccount::API().Unbind(*unbind, callable);
    network_->Reply("/account/oauth", {{"oauth_items", {{{"id", "w-1"}, {"category", 3}, {"bind", true}}}}});
    EXPECT_EQ(code, 9004);

    unbind->Provider = AccountProviders::Google;
    TolvaAccount::API().Unbind(*unbind, callable);
    network_->Reply("/account/oauth", {{"oauth_items", {{{"id", "g-1"}, {"category", 3}, {"bind", true}}}}});
    EXPECT_EQ(network_->Params(network_->sent.size() - 1).dump(), R"({"id":"g-1"})");
    network_->Reply("/account/unbind_oauth", runtime::Json());
    network_->Reply("/account/refresh_token", LoginAnswer("u-1", 9));
    network_->Reply("/native/profile", LimitAnswer(1));
    EXPECT_TRUE(unbound);
}

TEST_F(AccountApiTest, DebugLogSilencesInformationAndWarningsButNotErrors) {
    TolvaAccount::SetDebugLog(false);
    EXPECT_FALSE(TolvaAccount::DebugLog());
    log_->Clear();
    AccountLogger::Info("info-line");
    AccountLogger::Warning("warning-line");
    AccountLogger::Error("error-line");
    EXPECT_FALSE(log_->Contains("info-line"));
    EXPECT_FALSE(log_->Contains("warning-line"));
    EXPECT_TRUE(log_->Contains("error-line"));
    TolvaAccount::SetDebugLog(true);
    AccountLogger::Info("info-again");
    EXPECT_TRUE(log_->Contains("[ TolvaAccount ]"));
    EXPECT_TRUE(log_->Contains("info-again"));

    StartModule();
    EXPECT_TRUE(AccountService::Instance()->GetLocalRecord().empty());
    EXPECT_EQ(AccountLogger::MaskAccount("13800138000"), "138****8000");
    EXPECT_EQ(AccountLogger::MaskAccount("abcdef@x.com"), "a****f@x.com");
    EXPECT_EQ(AccountLogger::MaskAccount("张三"), "****");
}

}  // namespace
}  // namespace zantrel::test

namespace zantrel::test {
namespace {

TEST_F(AccountApiTest, OverseasHasNoHeartbeatAndBindInfoComesThroughTheFacade) {
    config_->target = ServiceTarget::Overseas;
    StartModule();
    EXPECT_EQ(Manager().heartbeatService, nullptr);
    LoggedIn();
    player_->Advance(1.0);
    EXPECT_EQ(network_->Count("/native/heartbeat"), 0u);

    std::optional<bool> googleBound;
    TolvaAccount::AccountBind().FetchBindInfo(
        BindStatusCallable([&](const BindStatus& s) { googleBound = s.IsBind(AccountProviders::Google); }, {}));
    network_->Reply("/account/oauth", {{"oauth_items", {{{"id", "g-1"}, {"category", 3}, {"bind", true}}}}});
    EXPECT_EQ(googleBound, true);
    EXPECT_EQ(network_->Params(network_->sent.size() - 1)["mainland"], false);
    BindInfo empty;
    EXPECT_THROW(BindStatus(std::make_shared<BindInfo>(empty)).IsBind(AccountProviders::Unknown),
                 std::invalid_argument);
    EXPECT_THROW(BindStatus(nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace zantrel::test
