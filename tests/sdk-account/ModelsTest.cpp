/*
 * Checks the value types of the account library without a network or a screen: errors and their
 * conversions, claims read from a JWT, profile dates and defaults, login options picked by number,
 * and models parsed from JSON replies. Several tests walk a table of inputs and expected results,
 * so a new case there is a new row. Each test keeps its objects local and needs no other test to
 * run first. The value -1 recurs as the mark of a category, time or date that is not set.
 */
#include <gtest/gtest.h>

#include "AccountFixture.h"

#include "Account/Models/AccountErrors.h"
#include "Account/Models/AccountModels.h"
#include "Account/Models/JWTHelper.h"
#include "Account/Options/LoginOptions.h"
#include "LogCapture.h"

#include <ctime>

namespace zantrel::test {
namespace {

TEST(AccountErrorsTest, CompareByCodeWithinTheirClassAndConvertWithOrWithoutTraceId) {
    EXPECT_TRUE(AccountSdkError::LoginCancelled() == AccountSdkError::LoginCancelled());
    EXPECT_FALSE(AccountSdkError::LoginCancelled() == AccountSdkError::ProviderAuthCancelled());
    const AccountSdkError cancelled = AccountSdkError::LoginCancelled();
    const AccountSdkError same = AccountSdkError::LoginCancelled();
    EXPECT_TRUE(cancelled.Equals(&same));
    // Has the same code -101 as the cancelled login, so only the class can make the two differ.
    const LoginApiError otherClass(-101, "x");
    EXPECT_FALSE(cancelled.Equals(&otherClass)) << "another class with the same code";
    EXPECT_FALSE(cancelled == otherClass) << "another class with the same code";
    EXPECT_FALSE(cancelled == ServiceError(-101, "取消登录"));
    EXPECT_TRUE(ServiceError(-101, "a") == ServiceError(-101, "b")) << "the message does not count";
    // Copying into a ServiceError cuts off the subclass. The copy's own class is then the base
    // class, and the code alone decides.
    EXPECT_TRUE(ServiceError(cancelled) == ServiceError(-101, "x")) << "a sliced copy is a ServiceError";
    // ErrorsEqual takes null: two absent errors are equal, an absent and a present one are not.
    EXPECT_TRUE(ErrorsEqual(nullptr, nullptr));
    EXPECT_FALSE(ErrorsEqual(&cancelled, nullptr));

    ServiceError server(30002, "验证码错误或已过期");
    server.SetTraceID("trace-7");
    EXPECT_EQ(ToAccountSdkError(server).TraceID(), "trace-7");
    EXPECT_EQ(ToLoginApiError(server).TraceID(), "trace-7");
    // Only the code 30002 is taken over here. A bind error gets a trace id through SetTraceID, and
    // once set it does pass on to a SendCodeSdkError.
    const BindAccountSdkError bind = ToBindAccountSdkError(server);
    EXPECT_EQ(bind.Code(), 30002);
    EXPECT_FALSE(bind.TraceID().has_value()) << "a bind error does not carry the trace id";
    BindAccountSdkError traced(9000, "m");
    traced.SetTraceID("t2");
    EXPECT_EQ(SendCodeSdkError::FromBindAccountSdkError(traced).TraceID(), "t2");

    // An account error stays what it is, subclass and all.
    AccountSdkError expired = AccountSdkError::InnerTokenExpired();
    expired.SetTraceID("t3");
    // The reference has the static type ServiceError although the object is an AccountSdkError, so
    // the conversion is called just as it was for the plain server error above.
    const ServiceError& asBase = expired;
    const AccountSdkError kept = ToAccountSdkError(asBase);
    EXPECT_EQ(kept.Code(), 401);
    EXPECT_EQ(kept.TraceID(), "t3");
}

TEST(AccountErrorsTest, NamedErrorsHaveTheirCodesAndTexts) {
    struct Case {
        // Stored as the base class, so each subclass in the table is sliced. The test compares
        // only the code and the message, which the slice keeps.
        ServiceError error;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {AccountSdkError::SwitchAccountFailed(), -1200, "切换账号失败，请重新登录目标用户"},
        {AccountSdkError::LoginApiFailed(), -3100, "API 登录失败，未知处理结果"},
        {AccountSdkError::GuestInvalid(), 32005, "游客账号无效"},
        {LoginApiError::LimitOrBlocked(), -3101, "登录失败，账号被限制或封禁"},
        {LoginApiError::AccessTokenExpired(), 401, "登录令牌已过期，请重新登录"},
        {BindAccountSdkError::NoSuchBindInfo(), 9004, "未能找到绑定信息"},
        {RevokeDeleteAccountError::RevokeCancelled(), -1001, "用户取消了撤销账号删除操作"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.Code(), c.code);
        EXPECT_EQ(c.error.Message(), c.message);
    }
}

TEST(JWTHelperTest, ReadsClaimsOfThePayloadOnly) {
    // Must exist before the claims are read to catch what they log. It is searched once after the
    // table, so it shows that some row logged the message, not which one.
    engine::LogCapture log;
    struct Case {
        std::string jwt;
        std::string sub;
        int category;
    };
    // A JWT counts exp in seconds since 1970, so this token expired long ago. Its claims are still
    // read: the readers do not check expiry.
    const std::string good = MakeJwt({{"sub", "u-42"}, {"login_category", 9}, {"exp", 1}});
    // The failing rows break different steps: the number of parts, the Base64 characters, and the
    // JSON inside. Each gives an empty subject and category -1, the same as a missing claim.
    const Case cases[] = {
        {good, "u-42", 9},
        {MakeJwt({{"sub", "u-1"}}), "u-1", -1},
        {"", "", -1},
        {"a.b", "", -1},
        {"a.b.c.d", "", -1},
        {"x.!!!.y", "", -1},
        {"x." + std::string("bm90IGpzb24") + ".y", "", -1},  // "not json"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JWTHelper::GetSubValue(c.jwt), c.sub) << c.jwt;
        EXPECT_EQ(JWTHelper::GetLoginCategory(c.jwt), c.category) << c.jwt;
    }
    EXPECT_TRUE(log.Contains("不是一个有效的 JWT"));
    // Unpadded URL-safe payloads are padded before decoding ("eyJhIg" -> "eyJhIg==").
    EXPECT_EQ(JWTHelper::JwtToJson("h.eyJhIg.s"), "{\"a\"");
    // Base64 works in groups of four. Six characters leave 2 over and need two '=' signs; five
    // leave 1 over, which holds 6 bits, less than a byte, so no padding can help.
    EXPECT_EQ(JWTHelper::JwtToJson("h.eyJhI.s"), "") << "length 5 cannot be Base64 even when padded";

    // The token takes its subject and category out of the JWT text, not from separate arguments.
    const InnerToken token(good, "r", 7200);
    EXPECT_EQ(token.Sub(), "u-42");
    EXPECT_EQ(token.Category(), 9);
}

TEST(UserProfileTest, DatesAndDefaults) {
    // LoginOption() gives an object even when no category is set: an unknown option whose text
    // ends in the number.
    UserProfile fresh;
    EXPECT_EQ(fresh.LoginCategory, -1);
    EXPECT_EQ(fresh.RemainTime, -1);
    EXPECT_EQ(fresh.LoginOption()->ToString(), "未知-1");

    UserProfile p;
    // The start date is derived from Deadline, so an unset deadline empties both dates.
    p.Deadline = -1;
    p.UnblockedAt = -1;
    EXPECT_EQ(p.DeadlineDate(), "");
    EXPECT_EQ(p.StartDate(), "");
    EXPECT_EQ(p.BanDate(), "");

    // Zero is a real date, unlike -1. The start date lies 16 days earlier, at -16 * 86400 =
    // -1382400 seconds.
    p.Deadline = 0;
    std::time_t zero = 0, start = -16 * 86400;
    // The expected dates are made in local time. West of UTC, second 0 still falls on 1969-12-31,
    // so a fixed text would fail there.
    std::tm a{}, b{};
    localtime_r(&zero, &a);
    localtime_r(&start, &b);
    char da[16], db[16];
    std::strftime(da, sizeof da, "%Y-%m-%d", &a);
    std::strftime(db, sizeof db, "%Y-%m-%d", &b);
    EXPECT_EQ(p.DeadlineDate(), da);
    EXPECT_EQ(p.StartDate(), db);

    UserPrivateInfo info{"SECRET", "2000-01-01"};
    EXPECT_FALSE(info.Filled());
    info = {"MALE", ""};
    EXPECT_FALSE(info.Filled());
    info = {"MALE", "2000-01-01"};
    EXPECT_TRUE(info.Filled());
}

TEST(LoginOptionsTest, FactoriesAndEquality) {
    struct Case {
        int category;
        int id;
        std::string text;
        AccountProviders provider;
    };
    // Numbers 12 and 0 have no option of their own but keep their id. Guest and password login are
    // known options without a provider, so an Unknown provider does not imply an unknown option.
    const Case cases[] = {
        {5, 5, "Guest", AccountProviders::Unknown},    {13, 13, "MoblieCarrier", AccountProviders::MoblieCarrier},
        {14, 14, "抖音", AccountProviders::Douyin},    {15, 15, "密码登录", AccountProviders::Unknown},
        {12, 12, "未知12", AccountProviders::Unknown}, {0, 0, "未知0", AccountProviders::Unknown},
    };
    for (const auto& c : cases) {
        auto option = LoginOptions::From(c.category);
        EXPECT_EQ(option->Id(), c.id);
        EXPECT_EQ(option->ToString(), c.text);
        EXPECT_EQ(option->GetProvider(), c.provider);
    }
    auto fromEmail = LoginOptions::From(AccountProviders::Email);
    EXPECT_EQ(fromEmail->Id(), 6);
    EXPECT_EQ(fromEmail->Name(), "") << "not the e-mail option";
    // Options are equal when their ids are, whatever their class; errors also compare the class.
    OptionUnknownLogin five(5, "");
    OptionGuestLogin guest;
    EXPECT_TRUE(five.Equals(&guest));
    EXPECT_FALSE(IsOption<OptionGuestLogin>(LoginOptions::From(-1)));
}

TEST(ResponseModelsTest, LimitStatusLoginResultAndBindInfo) {
    // An empty access token counts as no token, not as a token with an empty value.
    const auto status =
        runtime::Json::parse(R"({"ret_code":9999,"oauth_access_token":"","user_id":"u"})").get<LoginLimitStatus>();
    EXPECT_EQ(status.Status(), VerifyLimitType::Failed);
    EXPECT_FALSE(status.OAuth2Token().has_value());
    // A refused login can still carry a token and a profile. The reply has no login category, so
    // that field keeps its default.
    const auto ok = runtime::Json::parse(
                        R"({"ret_code":2004,"oauth_access_token":"o","expires_in":5,"unblocked_at":-1,"adult":true})")
                        .get<LoginLimitStatus>();
    EXPECT_EQ(ok.Status(), VerifyLimitType::AccountBannedFailed);
    EXPECT_EQ(ok.OAuth2Token()->Value, "o");
    EXPECT_EQ(ok.Profile()->UnblockedAt, -1);
    EXPECT_TRUE(ok.Profile()->IsAdult);
    EXPECT_EQ(ok.Profile()->LoginCategory, -1);

    // A refresh token alone makes no token, so the result of Token() has to be tested for null.
    EXPECT_EQ(runtime::Json::parse(R"({"refresh_token":"r"})").get<LoginResult>().Token(), nullptr);
    const auto invite =
        runtime::Json::parse(R"({"token":"t","user_id":"u","sandbox_account":"n"})").get<InviteTestToken>();
    // The reply names no lifetime and gets this fixed one. The number does not fit in 32 bits, so
    // the field must be wider.
    EXPECT_EQ(invite.Token().ExpiresIn, 9999999999LL);
    EXPECT_EQ(invite.Profile()->DispalyName, "n");

    // The second item has no "bind" key and a category that matches no provider. Parsing must
    // accept both.
    const auto info =
        runtime::Json::parse(R"({"oauth_items":[{"id":"a","category":7,"bind":true},{"id":"b","category":99}]})")
            .get<BindInfo>();
    EXPECT_TRUE(info.Bounded(7));
    EXPECT_FALSE(info.Bounded(3));
    EXPECT_EQ(info.FirstBind(), 7);
    EXPECT_EQ(info.Items[1].Type(), AccountProviders::Unknown);
    EXPECT_EQ(BindInfo{}.FirstBind(), -1);
}

}  // namespace
}  // namespace zantrel::test
