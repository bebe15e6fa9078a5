/*
 * Runs LinuxAccountWrapper and LinuxPhoneAuth with scripted outcomes and checks the answers they
 * give, the calls they record and what they leave in the data folder. Make builds a wrapper on the
 * fixture's folder; Authorize hands it an Answers object and returns what was collected once
 * WhenIdle has fired. All wrappers of one test share that folder, so a second one shows what was
 * kept on disk. The last test takes the identities the wrapper gives out and logs in with them
 * over HTTP at a server started in the test.
 */
#include "support/TempDir.h"
#include "LinuxAccountWrapper.h"
#include "LinuxPhoneAuth.h"
#include "NativeCallback.h"
#include "NativeClassFactory.h"
#include "Server.h"
#include "endpoints/AccountEndpoints.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <unistd.h>

namespace android {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every answer, in order; the platform may answer one callback more than once.
class Answers final : public NativeCallback {
public:
    // The success flag tells which fields count: a success fills body and leaves code 0 and
    // message empty, a failure fills code and message and leaves body null.
    struct Answer {
        bool success = false;
        json body;
        std::int32_t code = 0;
        std::string message;
    };
    // The text must be valid JSON; json::parse throws on anything else, inside the caller of the
    // callback.
    void InvokeSuccessHandler(const std::string& text) override {
        std::lock_guard lock(mutex_);
        answers_.push_back({true, json::parse(text), 0, {}});
    }
    void InvokeFailureHandler(std::int32_t code, const std::string& message) override {
        std::lock_guard lock(mutex_);
        answers_.push_back({false, {}, code, message});
    }
    // Returns a copy made under the lock, so the result can be read while further answers still
    // arrive. Wait with Idle first to get the full list.
    std::vector<Answer> Get() {
        std::lock_guard lock(mutex_);
        return answers_;
    }

private:
    std::mutex mutex_;
    std::vector<Answer> answers_;
};

class AccountWrapper : public ::testing::Test {
protected:
    // The device id is captured by value because the wrapper may ask for it after Make has
    // returned. Two wrappers with different device ids still use the same data folder.
    std::unique_ptr<LinuxAccountWrapper> Make(LinuxAccountScript script = {}, std::string device = "device-a") {
        LinuxAccountWrapper::Options options;
        options.dataFolder = folder;
        options.deviceId = [device] { return device; };
        options.script = script;
        return std::make_unique<LinuxAccountWrapper>(options);
    }

    // Works for the wrapper and the phone kit alike, as both have WhenIdle. It returns void
    // because ASSERT needs that. A time-out ends only this helper: the caller goes on with
    // whatever answers have arrived, so a lost answer shows up as a short list.
    template <class Kit>
    static void Idle(Kit& kit) {
        std::promise<void> idle;
        kit.WhenIdle([&] { idle.set_value(); });
        ASSERT_EQ(idle.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    }

    // Waits for the wrapper to go idle rather than for a first answer, since one request can bring
    // several: provider 13 gives two.
    static std::vector<Answers::Answer> Authorize(LinuxAccountWrapper& wrapper, int provider) {
        auto answers = std::make_shared<Answers>();
        wrapper.Authorize(provider, answers);
        Idle(wrapper);
        return answers->Get();
    }

    testsupport::TempDir scratch{"account-wrapper"};
    fs::path folder = scratch.path() / "app";
};

// Provider -1 is the guest login. The id has to come back from the folder in a second wrapper,
// change on RegenerateGuestId, and then be seen by a third wrapper in its new form.
TEST_F(AccountWrapper, TheGuestIdIsStoredAcrossWrappersUntilRegenerated) {
    auto first = Make();
    auto answer = Authorize(*first, -1);
    ASSERT_EQ(answer.size(), 1u);
    ASSERT_TRUE(answer[0].success);
    const std::string id = answer[0].body["guest_id"];
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(answer[0].body["channel"], "android");
    // The first wrapper is gone before the second is built, so the id can only come from what was
    // stored.
    first.reset();

    auto second = Make();
    EXPECT_EQ(Authorize(*second, -1)[0].body["guest_id"], id);
    second->RegenerateGuestId();
    const std::string regenerated = Authorize(*second, -1)[0].body["guest_id"];
    EXPECT_NE(regenerated, id);
    EXPECT_EQ(Make()->GuestId(), regenerated);
    // The guest id is a credential: it is not in the store's file as text.
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find(regenerated), std::string::npos) << entry.path();
    }
}

// The first key of each case serves as the identity: asking the same wrapper again must give the
// same value, and the wrapper with the other device id must give a different one. The shared
// folder therefore must not make the two devices look alike.
TEST_F(AccountWrapper, ProvidersAnswerTheirKeysStablyPerDeviceAndOthersFail) {
    auto wrapper = Make();
    auto other = Make({}, "device-b");
    struct Case {
        int provider;
        std::vector<const char*> keys;
    } cases[] = {
        {1, {"accessToken", "nickName"}},
        {2, {"userId", "nickName"}},
        {3, {"idToken", "email", "nickName"}},
        {4, {"user", "idToken", "authCode", "nickName"}},
        {7, {"code"}},
        {8, {"accessToken"}},
        {10, {"kid", "mac_key"}},
        {14, {"code"}},
    };
    for (const auto& c : cases) {
        auto answer = Authorize(*wrapper, c.provider);
        ASSERT_EQ(answer.size(), 1u) << c.provider;
        ASSERT_TRUE(answer[0].success) << c.provider;
        // value() falls back to an empty string, so a missing key fails here just like an empty
        // one.
        for (const char* key : c.keys) EXPECT_FALSE(answer[0].body.value(key, "").empty()) << c.provider << " " << key;
        const std::string identity = answer[0].body[c.keys[0]];
        EXPECT_EQ(Authorize(*wrapper, c.provider)[0].body[c.keys[0]], identity) << c.provider;
        EXPECT_NE(Authorize(*other, c.provider)[0].body[c.keys[0]], identity) << c.provider;
    }
    // Numbers without a provider still get exactly one answer, a failure with code -1, so a caller
    // is not left waiting.
    for (int provider : {0, 5, 6, 9, 99}) {
        auto answer = Authorize(*wrapper, provider);
        ASSERT_EQ(answer.size(), 1u) << provider;
        EXPECT_FALSE(answer[0].success) << provider;
        EXPECT_EQ(answer[0].code, -1) << provider;
    }
}

TEST_F(AccountWrapper, TheCarrierAnswersThePageShownAndThenTheScriptedOutcome) {
    struct Case {
        std::string code;
        bool token;
    } cases[] = {{"600000", true}, {"600011", false}, {"700000", false}};
    for (const auto& c : cases) {
        LinuxAccountScript script;
        script.carrierCode = c.code;
        script.carrierPhone = "13900000000";
        // The temporary wrapper lives until the end of this statement, which covers the wait for
        // idle inside Authorize.
        auto answers = Authorize(*Make(script), 13);
        ASSERT_EQ(answers.size(), 2u) << c.code;
        // rawData is JSON text held as a string inside the JSON answer, so it needs a second
        // parse. The first answer carries 600001 in each case; the scripted code comes in the
        // second.
        EXPECT_EQ(json::parse(answers[0].body["rawData"].get<std::string>())["code"], "600001");
        const json result = json::parse(answers[1].body["rawData"].get<std::string>());
        EXPECT_EQ(result["code"], c.code);
        // A token comes with 600000 alone among these cases; it is the prefix onetap: followed by
        // the scripted phone number.
        EXPECT_EQ(result.contains("token"), c.token) << c.code;
        if (c.token) {
            EXPECT_EQ(result["token"], "onetap:13900000000");
        }
    }
}

// An event reported before EnableAnalysis is dropped, not held back for later: three events are
// reported, but the file has two lines, beginning with the login page. The key secret passed to
// EnableAnalysis must show up neither in the recorded calls nor in the file.
TEST_F(AccountWrapper, AnalysisEventsAreWrittenOnlyOnceEnabledAndTheSecretNowhere) {
    auto wrapper = Make();
    wrapper->ReportAnalysisEvent("page_show", R"({"curr_page":"before"})");
    EXPECT_FALSE(fs::exists(wrapper->analysisFile()));
    wrapper->EnableAnalysis(
        R"({"accessKeyId":"id","accessKeySecret":"TOP-SECRET","endPoint":"http://127.0.0.1/a","app_id":"1001","sdk_version":"2.5.3"})");
    wrapper->ReportAnalysisEvent("page_show", R"({"curr_page":"login"})");
    wrapper->ReportAnalysisEvent("button_click", R"({"btn":"ok"})");

    std::ifstream in(wrapper->analysisFile());
    std::vector<json> lines;
    // The file holds one JSON object per line, so each line is parsed by itself.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "page_show");
    EXPECT_EQ(lines[0]["params"]["curr_page"], "login");
    EXPECT_EQ(lines[1]["event"], "button_click");
    for (const auto& call : wrapper->calls())
        EXPECT_EQ(call.args.dump().find("TOP-SECRET"), std::string::npos) << call.method;
    std::ifstream again(wrapper->analysisFile());
    std::string text((std::istreambuf_iterator<char>(again)), {});
    EXPECT_EQ(text.find("TOP-SECRET"), std::string::npos);
}

TEST_F(AccountWrapper, OtherCallsAreRecordedInOrder) {
    auto wrapper = Make();
    wrapper->Initialize();
    wrapper->ShowToast("你好");
    wrapper->OpenConsumerService("https://example.com/service");
    // The JSON text of this call is recorded as a parsed object, which is why the check below can
    // look up a key in args[0]. The toast and the service address are recorded as plain strings.
    wrapper->OpenWeChatMiniGame(R"({"miniGameOriginId":"gh_1","environment":0,"path":""})");
    auto calls = wrapper->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "Initialize");
    EXPECT_EQ(calls[1].args.dump(), json::array({"你好"}).dump());
    EXPECT_EQ(calls[2].args.dump(), json::array({"https://example.com/service"}).dump());
    EXPECT_EQ(calls[3].args[0]["miniGameOriginId"], "gh_1");
}

// Covers three sources of the script: the defaults, an accounts file that sets carrierCode, and a
// missing file, which gives the default carrierCode again instead of an error.
TEST_F(AccountWrapper, ThePhoneKitAnswersTheScriptOfTheAccountsFile) {
    fs::create_directories(folder);
    LinuxPhoneAuth plain{LinuxAccountScript{}};
    auto answers = std::make_shared<Answers>();
    plain.AccelerateLoginPage(R"({"termsUrl":"","privacyUrl":"","childUrl":""})", answers);
    Idle(plain);
    ASSERT_EQ(answers->Get().size(), 1u);
    EXPECT_EQ(answers->Get()[0].body["code"], "600000");
    EXPECT_EQ(answers->Get()[0].body["token"], "onetap:13800138000");

    // The unnamed stream is closed at the end of this statement, so the whole text is on disk
    // before FromFile reads it.
    std::ofstream(folder / "accounts.json") << R"({"smsCode":"1","carrierCode":"600008","accounts":[]})";
    LinuxPhoneAuth scripted{LinuxAccountScript::FromFile(folder / "accounts.json")};
    auto failed = std::make_shared<Answers>();
    scripted.AccelerateLoginPage("{}", failed);
    // Quitting right after the request must not add a second answer or swallow the first; both
    // calls are listed in methods() in call order.
    scripted.QuitLoginPage();
    Idle(scripted);
    ASSERT_EQ(failed->Get().size(), 1u);
    // Compares the whole body, so a token in a failed answer would be noticed too.
    EXPECT_EQ(failed->Get()[0].body, (json{{"code", "600008"}, {"msg", "一键登录失败"}}));
    EXPECT_EQ(scripted.methods(), (std::vector<std::string>{"AccelerateLoginPage", "QuitLoginPage"}));
    EXPECT_EQ(LinuxAccountScript::FromFile(folder / "missing.json").carrierCode, "600000");
}

TEST_F(AccountWrapper, TheFactoryMakesBothClasses) {
    EXPECT_TRUE(NativeClassFactory::Instance().Create<LinuxAccountWrapper>(NativeAccountWrapper::kClassName));
    EXPECT_TRUE(NativeClassFactory::Instance().Create<LinuxPhoneAuth>(NativePhoneAuth::kClassName));
}

// The identities the wrapper gives are ones the local account server logs in.
TEST_F(AccountWrapper, TheLocalAccountServerAcceptsEveryIdentity) {
    devserver::Server server;
    devserver::RegisterAccountEndpoints(server, std::make_shared<devserver::AccountEndpoints>());
    server.Start();
    httplib::Client client("127.0.0.1", server.Port());
    // Adds the fields common to the logins and sends app_id both in the body and as a header. No
    // response at all gives 0, so a failed connection fails the same comparison with 200 as a
    // refused login.
    auto login = [&](const std::string& path, json params) {
        params["app_id"] = "1001";
        params["device_id"] = "d";
        params["device_name"] = "n";
        auto result = client.Post(path, {{"app_id", "1001"}}, params.dump(), "application/json");
        return result ? result->status : 0;
    };
    auto wrapper = Make();
    auto answer = [&](int provider) { return Authorize(*wrapper, provider)[0].body; };
    const json guest = answer(-1), facebook = answer(1), twitter = answer(2), google = answer(3), apple = answer(4);
    EXPECT_EQ(login("/v2/account/login_by_guest", {{"guest_id", guest["guest_id"]}, {"channel", guest["channel"]}}),
              200);
    EXPECT_EQ(login("/v2/account/login_by_facebook",
                    {{"input_token", facebook["accessToken"]}, {"correlated_name", facebook["nickName"]}}),
              200);
    EXPECT_EQ(login("/v2/account/login_by_twitter", {{"user_id", twitter["userId"]}}), 200);
    EXPECT_EQ(login("/v2/account/login_by_google_play",
                    {{"id_token", google["idToken"]}, {"email", google["email"]}, {"correlated_name", ""}}),
              200);
    EXPECT_EQ(login("/v2/account/login_by_apple_id", {{"user", apple["user"]},
                                                      {"authorization_code", apple["authCode"]},
                                                      {"identity_token", apple["idToken"]}}),
              200);
    EXPECT_EQ(login("/v2/account/login_by_wechat", {{"code", answer(7)["code"]}}), 200);
    EXPECT_EQ(login("/v2/account/login_by_qq", {{"access_token", answer(8)["accessToken"]}}), 200);
    EXPECT_EQ(login("/v2/account/login_by_quorla", {{"kid", answer(10)["kid"]}, {"mac_key", answer(10)["mac_key"]}}),
              200);
    EXPECT_EQ(login("/v2/account/login_by_douyin", {{"code", answer(14)["code"]}}), 200);
    // The token is in the second answer, index 1; the first one just reports that the page was
    // shown.
    const json carrier = json::parse(Authorize(*wrapper, 13)[1].body["rawData"].get<std::string>());
    EXPECT_EQ(login("/v3/account/login_by_one_tap", {{"access_token", carrier["token"]}}), 200);
}

}  // namespace
}  // namespace android
