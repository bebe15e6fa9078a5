#include "SdkCoreTest.h"
#include "TestRequest.h"
#include "TransportRig.h"

#include "Configuration/AppServerConfig.h"

#include <optional>

namespace zantrel::test {
namespace {

struct Seen {
    int successes = 0;
    int finals = 0;
    std::optional<ServiceError> error;
};

class ResponseMappingTest : public SdkCoreTest {
protected:
    // Sends one request of result type T against the scripted reply and waits for the outcome.
    template <class T>
    Seen Exchange(FakeHttpManager::Reply reply) {
        ResetSdk();
        TransportRig rig;
        rig.http->Script(std::move(reply));
        Seen seen;
        ResultCallable<std::conditional_t<std::is_same_v<T, TolvaVoid>, void, T>> callable;
        if constexpr (std::is_same_v<T, TolvaVoid>)
            callable.OnSuccessCallable = [&] { ++seen.successes; };
        else
            callable.OnSuccessCallable = [&](const T&) { ++seen.successes; };
        callable.OnFailureCallable = [&](const ServiceError& e) { seen.error = e; };
        callable.OnFinallyCallable = [&] { ++seen.finals; };
        if constexpr (std::is_same_v<T, TolvaVoid>)
            rig.transport->Send(std::make_shared<TestRequest<>>(), ResponseSink::For<void>(callable));
        else
            rig.transport->Send(std::make_shared<TestRequest<T>>(), ResponseSink::For<T>(callable));
        EXPECT_TRUE(Pump([&] { return seen.finals > 0; }));
        Frames();
        EXPECT_EQ(seen.finals, 1);
        return seen;
    }
};

TEST_F(ResponseMappingTest, NoContentForAVoidRequestIsSuccess) {
    const Seen seen = Exchange<TolvaVoid>({204, ""});
    EXPECT_EQ(seen.successes, 1);
    EXPECT_FALSE(seen.error);
}

TEST_F(ResponseMappingTest, SuccessBodiesThatGiveNoValueFailWithMinusOne) {
    for (const char* body : {"not json", "", "null", "[1,2]"}) {
        SCOPED_TRACE(body);
        const Seen seen = Exchange<AppServerConfig>({200, body});
        EXPECT_EQ(seen.successes, 0);
        ASSERT_TRUE(seen.error);
        EXPECT_EQ(seen.error->Code(), -1);
        EXPECT_FALSE(seen.error->Message().empty());
    }
}

TEST_F(ResponseMappingTest, ServerErrorsCarryCodeMessageAndTraceId) {
    struct Row {
        FakeHttpManager::Reply reply;
        int code;
        std::string message;
        std::optional<std::string> trace;
    };
    const Row rows[] = {
        {{500, R"({"code":1234,"message":"x"})", R"({"Trace-Id":"abc","Content-Type":"application/json"})"},
         1234,
         "x",
         "abc"},
        {{500, R"({"code":1234,"message":"x"})", ""}, 1234, "x", std::nullopt},
        {{500, R"({"code":1234,"message":"x"})", R"({"trace-id":"abc"})"}, 1234, "x", std::nullopt},
        {{502, "<html><body>Bad Gateway</body></html>", ""},
         502,
         "<html><body>Bad Gateway</body></html>",
         std::nullopt},
        {{502, "", ""}, 502, "", std::nullopt},
        {{403, R"({"message":"no code"})", ""}, 0, "no code", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply.body);
        const Seen seen = Exchange<runtime::Json>(row.reply);
        EXPECT_EQ(seen.successes, 0);
        ASSERT_TRUE(seen.error);
        EXPECT_EQ(seen.error->Code(), row.code);
        EXPECT_EQ(seen.error->Message(), row.message);
        EXPECT_EQ(seen.error->TraceID(), row.trace);
    }
}

}  // namespace
}  // namespace zantrel::test
