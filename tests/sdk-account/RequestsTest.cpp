/*
 * Pins down what each account request would send, without sending it: method, version, path, the
 * common parts it asks for, and its parameters in order. A table of factories builds each request
 * inside the loop, after the fixture's set-up, and compares it with the expected text. A second
 * test covers what does not fit the table: a token carried in the request's own header, a provider
 * that cannot be bound, and values that follow the service target.
 */
#include <gtest/gtest.h>

#include "AccountFixture.h"

#include "Account/Network/AccountRequests.h"
#include "Account/Options/LoginOptions.h"

#include <functional>

namespace zantrel::test {
namespace {

// Adds nothing of its own; the set-up and config_, which the last test changes, come from the base
// fixture.
class AccountRequestsTest : public AccountTest {};

// The password field expected when a request is made with an empty password: the empty text is
// hashed like any other and not left out.
constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";

// One expected request. It holds a function rather than a finished object, so the request is built
// only when its row is checked, with the configuration in force at that moment.
struct Golden {
    std::function<std::shared_ptr<TolvaRequestBase>()> make;
    std::string line;    // method version path
    std::string flags;   // A, D, T present
    std::string params;  // compact JSON, in order
};

// The letters come in the fixed order A, D, T. A request with an app id and a token but no device
// info gives "AT", and one with none of the three gives an empty string, so rows must be written
// the same way.
std::string Flags(const TolvaRequestBase& r) {
    return std::string(r.AppID() ? "A" : "") + (r.DeviceInfo() ? "D" : "") + (r.HasToken() ? "T" : "");
}

TEST_F(AccountRequestsTest, EachRequestHasItsMethodPathFlagsAndParametersInOrder) {
    // The refresh rows expect the text "refresh-1". The access token appears in no row's
    // parameters.
    const InnerToken token(MakeJwt({{"sub", "s"}}), "refresh-1", 60);
    const runtime::Json apple = {{"user", "u"}, {"idToken", "i"}, {"authCode", "c"}, {"nickName", "n"}};
    // Rows are compared exactly, including letter case: the refresh and bind-info requests give
    // their method in small letters. Passwords appear as a hash of 32 hex digits, not as typed.
    // The Twitter request is given a nickname that its parameters do not contain.
    const Golden cases[] = {
        {[] { return std::make_shared<PostLoginWithPasswordRequest>("a@b.c", ""); },
         "POST v1 /account/login_by_password", "AD",
         std::string(R"({"account":"a@b.c","password":")") + kEmptyMd5 + "\"}"},
        {[] { return std::make_shared<PostLoginWithPasswordRequest>("p", "密码"); },
         "POST v1 /account/login_by_password", "AD",
         R"({"account":"p","password":"a8105204604a0b11e916f3879aae3b0b"})"},
        {[] { return std::make_shared<PostLoginWithCodeRequest>("13800138000", "123456"); },
         "POST v1 /account/login_by_chk_code", "AD", R"({"account":"13800138000","chk_code":"123456"})"},
        {[] { return std::make_shared<PostRegisterAccountRequest>("a", "", "9"); }, "POST v1 /account/signup", "AD",
         std::string(R"({"account":"a","password":")") + kEmptyMd5 + R"(","chk_code":"9"})"},
        {[] { return std::make_shared<PostLoginWithUniqueIDRequest>("g", "pc"); }, "POST v2 /account/login_by_guest",
         "AD", R"({"guest_id":"g","channel":"pc"})"},
        {[] { return std::make_shared<PostLoginWithTwitterRequest>("tw", "nick"); },
         "POST v2 /account/login_by_twitter", "AD", R"({"user_id":"tw"})"},
        {[apple] {
             // The order is user, authorization code, identity token, name. All four are texts, so
             // two swapped arguments would still compile; the distinct values c, i and n bring a
             // swap to light.
             return std::make_shared<PostLoginWithAppleRequest>(apple["user"], apple["authCode"], apple["idToken"],
                                                                apple["nickName"]);
         },
         "POST v2 /account/login_by_apple_id", "AD",
         R"({"user":"u","authorization_code":"c","identity_token":"i","correlated_name":"n"})"},
        {[] { return std::make_shared<PostLoginWithMoblieCarrierRequest>("ct"); }, "POST v3 /account/login_by_one_tap",
         "AD", R"({"access_token":"ct"})"},
        {[] { return std::make_shared<PostForedBindAccountRequest>("138", "sms", "bc"); },
         "POST v2 /account/third_party_bind_account", "AD",
         R"({"account":"138","bind_account_code":"bc","chk_code":"sms"})"},
        {[] { return std::make_shared<PostVerifyLimitRequest>(true); }, "POST v1 /native/verify_limits", "AT",
         R"({"quick_login":true})"},
        {[token] { return std::make_shared<PostVerifyLimitRequest>(token); }, "POST v1 /native/verify_limits", "A",
         R"({"quick_login":false})"},
        {[token] { return std::make_shared<PostRefreshInnerTokenRequest>(token); }, "post v1 /account/refresh_token",
         "", R"({"client_id":"1000000001","grant_type":"refresh_token","refresh_token":"refresh-1"})"},
        {[token] { return std::make_shared<PostRefreshInnerTokenRequest>(token, OptionPhoneLogin(), "名字"); },
         "post v1 /account/refresh_token", "",
         R"({"login_category":9,"refresh_token":"refresh-1","oauth_name":"名字"})"},
        {[] { return std::make_shared<GetUserProfileRequest>(); }, "GET v1 /native/profile", "T", "{}"},
        {[] { return std::make_shared<GetAccountBindInfoRequest>(); }, "get v2 /account/oauth", "AT",
         R"({"device_category":"android","mainland":true})"},
        {[] { return std::make_shared<PostBindAccountRequest>("e@x.io", "pw", "1"); }, "POST v1 /account/bind_account",
         "T", R"({"new_account":"e@x.io","password":"8fe4c11451281c094a6578e6ddbf5eed","chk_code":"1"})"},
        {[] { return std::make_shared<PostBindAccountRequest>("138", "1"); }, "POST v1 /account/bind_account", "T",
         R"({"new_account":"138","chk_code":"1"})"},
        {[] {
             // Here idToken is renamed to id_token, email passes unchanged, and the name missing
             // from the input is sent as null instead of being left out.
             return std::make_shared<PostBindProviderRequest>(AccountProviders::Google,
                                                              runtime::Json{{"idToken", "i"}, {"email", "e"}});
         },
         "POST v2 /account/bind_google_play", "ADT", R"({"correlated_name":null,"email":"e","id_token":"i"})"},
        {[] { return std::make_shared<PostUnBindAccountRequest>("b-1"); }, "POST v2 /account/unbind_oauth", "ADT",
         R"({"id":"b-1"})"},
        {[] { return std::make_shared<PostSendSmsCodeRequest>("138", CodeAction::Login, CodeCategory::Phone); },
         "POST v1 /common/create_code", "AT", R"({"account":"138","code_action":1,"code_category":1})"},
        {[] {
             // The action and the category travel as numbers: BindEmail becomes 10 and Email
             // becomes 2.
             return std::make_shared<PostVerifySmsCodeRequest>("e", "c", CodeAction::BindEmail, CodeCategory::Email);
         },
         "POST v1 /common/verify_code", "AT", R"({"account":"e","chk_code":"c","code_action":10,"code_category":2})"},
        {[] { return std::make_shared<PostRetrievePasswordRequest>("a", "", "c", CodeCategory::Phone); },
         "POST v1 /account/change_password", "A",
         std::string(R"({"account":"a","chk_code":"c","code_category":1,"password":")") + kEmptyMd5 + "\"}"},
        {[] { return std::make_shared<DeleteAccountRequest>("c", CodeCategory::Email); },
         "DELETE v1 /pc/permanently_delete", "AT", R"({"chk_code":"c","code_category":2})"},
        {[] { return std::make_shared<PostRevokeDeleteAccountRequest>(); }, "POST v1 /native/recall_delete", "AT",
         "{}"},
        {[] { return std::make_shared<PostHeartbeatRequest>(); }, "POST v1 /native/heartbeat", "DT", "{}"},
        {[] { return std::make_shared<PostConsumerServiceUrlRequest>("app", "nick", "u"); },
         "POST v1 /native/token_2_work_order", "T", R"({"app_name":"app","game_nickname":"nick","game_uid":"u"})"},
    };
    for (const auto& c : cases) {
        auto request = c.make();
        EXPECT_EQ(request->Method() + " " + request->Version() + " " + request->Path(), c.line);
        EXPECT_EQ(Flags(*request), c.flags) << c.line;
        // Compared as text and not as JSON values, so a parameter that moves to another place
        // fails the row even if its value is right.
        EXPECT_EQ(request->Parameters().dump(), c.params) << c.line;
        // These three hold for the whole table, so a request that needs a signature, a channel or
        // a retry cannot simply be added as a row. Channel() here is separate from the "channel"
        // parameter of the guest login.
        EXPECT_FALSE(request->Signature() || request->Channel() || request->RetryFromNetworkError()) << c.line;
    }
}

TEST_F(AccountRequestsTest, SwitchTargetTokenTravelsInItsOwnHeaderAndOtherProvidersHaveNoPath) {
    const InnerToken target("target.jwt.value", "r", 1);
    // Made from a token, the request carries that token itself and HasToken() is false. Made from
    // a bool, as in the first verify_limits row, it reports T instead.
    PostVerifyLimitRequest request(target);
    EXPECT_FALSE(request.HasToken());
    EXPECT_EQ(request.Headers().at("Authorization"), "Bearer target.jwt.value");

    // Such a request can be created, but it refuses to be sent and its parameters stay an empty
    // object, so a sender has to ask CanSend() first.
    PostBindProviderRequest email(AccountProviders::Email, runtime::Json::object());
    EXPECT_FALSE(email.CanSend());
    EXPECT_EQ(email.Parameters(), runtime::Json::object());

    // The target is read when it is needed and not remembered from the set-up. After the switch
    // "mainland" is false, where the table expects true, and the current code category is e-mail.
    config_->target = ServiceTarget::Overseas;
    EXPECT_EQ(GetAccountBindInfoRequest().Parameters()["mainland"], false);
    EXPECT_EQ(CurrentCodeCategory(), CodeCategory::Email);
}

}  // namespace
}  // namespace zantrel::test
