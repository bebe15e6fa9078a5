/*
 * Builds the surroundings of an account flow test and the canned server answers it replies with.
 * SetUp puts a scripted bridge, a toast presenter and notification observers in place, and each of
 * them writes into a field of the fixture that the test reads afterwards. A test then adjusts the
 * configuration, stored token or login screen and calls StartModule last, because that is where
 * the account service is registered and set up.
 */
#include "FlowFixture.h"

#include "Account/AccountSettings.h"
#include "DataStorage/TolvaDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"
#include "NotificationCenter/NotificationCenter.h"

namespace zantrel::test {

void AccountFlowTest::SetUp() {
    AccountTest::SetUp();
    AccountService::ResetInstance();
    ResetAccountScreens();
    // Cleared by hand because some tests call TearDown and SetUp again for each row of a table, on
    // the same fixture object.
    pages_.clear();
    closes_ = 0;
    toasts_.clear();
    posts_.clear();
    bridge_ = std::make_shared<ScriptedBridge>();
    NativeBridge::SetInstance(bridge_);
    ToastUI::SetPresenter([this](const std::string& text, float, ToastStyle) { toasts_.push_back(text); });
    // Each observer only notes its own name, so posts_ gives the order of the notifications. The
    // captured pointer refers to a string literal, which outlives the observer.
    for (const char* name : {"zantrel.sdk.account.login.success.message", "zantrel.sdk.account.login.failure.message",
                             "zantrel.sdk.inner.login.failure.message", "zantrel.sdk.account.logout.message"})
        NotificationCenter::Default().AddObserver(this, std::string(name),
                                                  std::function<void()>([this, name] { posts_.push_back(name); }));
}

void AccountFlowTest::TearDown() {
    // The observers capture this, so they have to go before the fixture does.
    NotificationCenter::Default().RemoveObserverAll(this);
    ResetAccountScreens();
    AccountService::ResetInstance();
    bridge_.reset();
    AccountTest::TearDown();
}

void AccountFlowTest::StartModule() {
    AccountService::OnRegisterRuntimeService();
    ModuleRegister::Service().Setup();
}

void AccountFlowTest::WithLoginScreen() {
    LoginUI::SetMaker([this](ILoginUIHandler*) { return std::make_shared<RecordingLoginView>(&pages_, &closes_); });
}

// Success and failure raise the same counter, so calls == 1 means exactly one answer of either
// kind. The outcome is held by reference and must outlive the callable.
LoginCallable AccountFlowTest::Capture(Outcome& o) {
    return LoginCallable(
        [&o](const AccessToken& t, const UserProfile& p) {
            ++o.calls;
            o.token = t;
            o.profile = p;
        },
        [&o](const AccountSdkError& e) {
            ++o.calls;
            o.error = e;
        });
}

LoginApiCallable AccountFlowTest::CaptureApi(Outcome& o) {
    return LoginApiCallable(
        [&o](const AccessToken& t, const UserProfile& p) {
            ++o.calls;
            o.token = t;
            o.profile = p;
        },
        [&o](const LoginApiError& e) {
            ++o.calls;
            o.error = e;
        });
}

runtime::Json AccountFlowTest::LoginAnswer(const std::string& sub, int category) {
    // The exp claim lies at the start of the year 2100 in UTC, so the token does not expire by the
    // clock during a test.
    return {{"access_token", MakeJwt({{"sub", sub}, {"login_category", category}, {"exp", 4102444800LL}})},
            {"refresh_token", "refresh-" + sub},
            {"expires_in", 7200},
            {"is_register", false}};
}

runtime::Json AccountFlowTest::LimitAnswer(int retCode, const runtime::Json& extra) {
    runtime::Json answer = {{"ret_code", retCode},    {"oauth_access_token", "oauth-1"},
                            {"expires_in", 7200},     {"user_id", "10001"},
                            {"display_name", "玩家"}, {"account", "13800138000"},
                            {"nppa_status", 1},       {"adult", true},
                            {"remain_time", 3600},    {"private_info", {{"sex", "MALE"}, {"birthday", "2000-01-01"}}}};
    // A key in extra replaces the default or is added: LimitAnswer(2004, {{"unblocked_at", -1}})
    // keeps all the defaults and gains one field.
    for (const auto& [k, v] : extra.items()) answer[k] = v;
    return answer;
}

std::shared_ptr<InnerToken> AccountFlowTest::StoreToken(const std::string& sub, int category) {
    auto json = LoginAnswer(sub, category);
    auto token = std::make_shared<InnerToken>(json["access_token"].get<std::string>(),
                                              json["refresh_token"].get<std::string>(), 7200);
    // Tests that want the token restored call this before StartModule.
    TolvaDataStorage::Service()->Set(config_->appId + "-Mainland-InnerToken", *token);
    return token;
}

}  // namespace zantrel::test
