#include "SdkCoreTest.h"
#include "TestRequest.h"
#include "TransportRig.h"

#include <optional>

namespace zantrel::test {
namespace {

struct Outcome {
    int successes = 0;
    int failures = 0;
    int finals = 0;
    std::optional<ServiceError> error;
    runtime::Json value;
};

ResultCallable<runtime::Json> Recorder(Outcome& out) {
    return ResultCallable<runtime::Json>([&out](const runtime::Json& v) { ++out.successes, out.value = v; },
                                         [&out](const ServiceError& e) { ++out.failures, out.error = e; },
                                         [&out] { ++out.finals; });
}

struct RefreshCase {
    const char* name;
    bool hasToken;
    bool withAccount;
    std::optional<ServiceError> refreshError;
    std::vector<FakeHttpManager::Reply> replies;
    // expected
    std::vector<std::optional<std::string>> authorizations;  // per send; none: header absent
    int refreshes;
    std::optional<std::pair<int, std::string>> failure;  // none: success
};

class TokenRefreshTest : public SdkCoreTest {};

TEST_F(TokenRefreshTest, OneRefreshPerRequest) {
    const RefreshCase cases[] = {
        {"refresh, then one resend with the new token",
         true,
         true,
         std::nullopt,
         {{401, "expired"}, {200, R"({"ok":1})"}},
         {"Bearer old-token", "Bearer new-token"},
         1,
         std::nullopt},
        {"a second 401 after the refresh",
         true,
         true,
         std::nullopt,
         {{401, "expired"}, {401, "still expired"}},
         {"Bearer old-token", "Bearer new-token"},
         1,
         std::pair(401, "Unauthorized")},
        {"the refresh fails",
         true,
         true,
         ServiceError(7001, "refresh refused"),
         {{401, "expired"}},
         {"Bearer old-token"},
         1,
         std::pair(7001, "refresh refused")},
        {"a request without the token flag",
         false,
         true,
         std::nullopt,
         {{401, R"({"code":9,"message":"m"})"}},
         {std::nullopt},
         0,
         std::pair(401, "Unauthorized")},
        {"no account module",
         true,
         false,
         std::nullopt,
         {{401, "expired"}},
         {std::nullopt},
         0,
         std::pair(401, "Unauthorized")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSdk();
        TransportRig rig(c.withAccount);
        if (rig.account) {
            rig.account->token = "old-token";
            rig.account->refreshError = c.refreshError;
        }
        for (const auto& reply : c.replies) rig.http->Script(reply);

        auto request = std::make_shared<TestRequest<runtime::Json>>();
        request->hasToken = c.hasToken;
        Outcome out;
        rig.transport->Send(request, ResponseSink::For<runtime::Json>(Recorder(out)));
        EXPECT_EQ(out.finals, 0) << "answered inside Send";
        ASSERT_TRUE(Pump([&] { return out.finals > 0; }));
        Frames();

        const auto sent = rig.http->Sent();
        ASSERT_EQ(sent.size(), c.authorizations.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const auto& headers = sent[i]["headers"];
            if (c.authorizations[i]) {
                EXPECT_EQ(headers.value("Authorization", "<none>"), *c.authorizations[i]) << i;
            } else {
                EXPECT_FALSE(headers.contains("Authorization")) << i;
            }
        }
        if (rig.account) {
            EXPECT_EQ(rig.account->refreshes, c.refreshes);
        }
        EXPECT_EQ(out.finals, 1);
        if (c.failure) {
            EXPECT_EQ(out.successes, 0);
            ASSERT_EQ(out.failures, 1);
            EXPECT_EQ(out.error->Code(), c.failure->first);
            EXPECT_EQ(out.error->Message(), c.failure->second);
        } else {
            EXPECT_EQ(out.failures, 0);
            ASSERT_EQ(out.successes, 1);
            EXPECT_EQ(out.value, runtime::Json({{"ok", 1}}));
        }
    }
}

}  // namespace
}  // namespace zantrel::test
