#include "PrivacyFixture.h"

#include "Agreement/EngineNetworkObject.h"
#include "Agreement/InnerDataStorage.h"
#include "Agreement/RegisterAgreementService.h"
#include "Initializer/TolvaInitializer.h"
#include "InvalidOperationError.h"
#include "ModuleRegister/IRegisterAgreementService.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "GameObject.h"
#include "Utf.h"

#include <ostream>

namespace zantrel::test {
namespace {

using Reply = devserver::PrivacyEndpoints::AgreementReply;

Reply Version(int version) {
    Reply reply;
    reply.version = version;
    return reply;
}

Reply Answer(devserver::SdkReply answer) {
    Reply reply;
    reply.answer = std::move(answer);
    return reply;
}

// The stored state, as texts: "" for an absent key.
struct Stored {
    std::string flag;
    std::string local;
    std::string remote;
};

struct VersionCase {
    const char* name;
    Stored before;
    int gameVersion;
    Reply server;
    // Expected once every request has been answered.
    bool dialog;
    bool isUpdate;
    bool acceptedInMemory;
    std::size_t requests;
    Stored after;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }
};

class VersionScenarioTest : public PrivacyTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionScenarioTest, DecidesDialogStoresAndRequests) {
    const VersionCase& c = GetParam();
    const std::pair<const char*, std::string> seeds[] = {{AgreementService::AcceptedKey, c.before.flag},
                                                         {AgreementService::LocalVersionKey, c.before.local},
                                                         {AgreementService::RemoteVersionKey, c.before.remote}};
    for (const auto& [key, text] : seeds)
        if (!text.empty()) Store(key, text);
    endpoints_->SetReply(c.server);

    StartGame(c.gameVersion);
    ASSERT_TRUE(Settle());
    Frames();

    auto agreement = Agreement();
    EXPECT_EQ(agreement->UI.IsLoaded, c.dialog);
    EXPECT_EQ(agreement->IsUpdate, c.isUpdate);
    EXPECT_EQ(agreement->IsAgreementAccepted, c.acceptedInMemory);
    EXPECT_EQ(RequestsStarted(), c.requests);
    EXPECT_EQ(ServerRequests(), c.requests);
    EXPECT_EQ(StoredText(AgreementService::AcceptedKey), c.after.flag);
    EXPECT_EQ(StoredText(AgreementService::LocalVersionKey), c.after.local);
    EXPECT_EQ(StoredText(AgreementService::RemoteVersionKey), c.after.remote);
}

const VersionCase kVersionCases[] = {
    // Never answered: the dialog asks first, nothing goes out before the player agrees.
    {"FirstStart", {}, 3, Version(3), true, false, false, 0, {}},
    // Accepted and current: Initialize and SetVersion each ask the server.
    {"AcceptedLearnsServerVersion", {"true", "", ""}, 3, Version(3), false, false, true, 2, {"true", "", "3"}},
    // With the remote version above the stored level only SetVersion's check goes out.
    {"AcceptedEqualServerVersion", {"true", "", "3"}, 3, Version(3), false, false, true, 1, {"true", "", "3"}},
    // A newer server agreement withdraws the acceptance for the next start only.
    {"NewerServerVersionWithdraws", {"true", "", ""}, 3, Version(5), false, false, true, 2, {"false", "", "5"}},
    {"AcceptedLocalCoversServer", {"true", "5", "3"}, 3, Version(5), false, false, true, 2, {"true", "5", "5"}},
    // Withdrawn earlier: the build's version is taken as local, the dialog shows the update.
    {"WithdrawnOlderBuildAsksAgain", {"false", "", "5"}, 3, Version(5), true, true, false, 0, {"false", "3", "5"}},
    // Withdrawn earlier, and this build ships the newer agreement: accepted without asking.
    {"WithdrawnNewBuildAccepts", {"false", "", "5"}, 5, Version(5), false, true, true, 0, {"true", "5", "5"}},
    // Refused earlier (no flag): asked again from the first-time page.
    {"RefusedAsksAgain", {"", "2", "3"}, 3, Version(3), true, false, false, 0, {"", "2", "3"}},
    // Server failures change nothing.
    {"ServerError",
     {"true", "", "3"},
     3,
     Answer(devserver::SdkReply::Fail(500, 50000, "boom")),
     false,
     false,
     true,
     1,
     {"true", "", "3"}},
    {"AnswerWithoutVersion",
     {"true", "", "3"},
     3,
     Answer(devserver::SdkReply::Ok({{"used_url", "https://x.test/u"}})),
     false,
     false,
     true,
     1,
     {"true", "", "3"}},
    {"AnswerNotAnObject",
     {"true", "", "3"},
     3,
     Answer(devserver::SdkReply::Ok(nlohmann::json::array({5}))),
     false,
     false,
     true,
     1,
     {"true", "", "3"}},
    // A corrupt stored flag counts as no acceptance (the key is there, so the update check runs).
    {"CorruptFlag", {"yes", "", "4"}, 3, Version(4), true, true, false, 0, {"yes", "3", "4"}},
};

INSTANTIATE_TEST_SUITE_P(Table, VersionScenarioTest, ::testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivacyTest, AFailedRequestOnlyWarns) {
    Store(AgreementService::AcceptedKey, "true");
    endpoints_->SetReply(Answer(devserver::SdkReply::Fail(503, 50300, "down")));
    StartGame(3);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log_->Contains("更新隐私协议失败 - code: 3, httpCode: 503", engine::LogType::Warning));

    endpoints_->SetReply(Answer(devserver::SdkReply::Ok(nlohmann::json::array())));
    Restart();
    StartGame(3);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log_->Contains("更新隐私协议失败 - code: -1, httpCode: -1", engine::LogType::Warning));
    EXPECT_TRUE(TolvaPrivacy::Agreement()->IsAgreementAccepted);
}

// First start ever: agreeing stores the flag and sends one request; the next start shows no dialog.
TEST_F(PrivacyTest, AgreeingOnFirstStartIsRememberedAndChecksTheServer) {
    endpoints_->SetReply(Version(3));
    StartGame(3);
    Frames();
    ASSERT_TRUE(Agreement()->UI.IsLoaded);
    EXPECT_EQ(RequestsStarted(), 0u);

    ShownView().OnAgreeAction();
    EXPECT_EQ(answers_, std::vector<bool>{true});
    EXPECT_EQ(StoredText(AgreementService::AcceptedKey), "true");
    EXPECT_FALSE(Agreement()->UI.IsLoaded);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ServerRequests(), 1u);
    EXPECT_EQ(StoredText(AgreementService::RemoteVersionKey), "3");

    Restart();
    StartGame(3);
    Frames();
    EXPECT_TRUE(TolvaPrivacy::Agreement()->IsAgreementAccepted);
    EXPECT_FALSE(Agreement()->UI.IsLoaded);
}

// The server publishes 5 while the game ships 3: this run goes on, the next one asks again with
// the updated texts, and agreeing then takes the server's version as the local one.
TEST_F(PrivacyTest, ANewerServerVersionAsksAgainAtTheNextStart) {
    Store(AgreementService::AcceptedKey, "true");
    endpoints_->SetReply(Version(5));
    StartGame(3);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Agreement()->IsAgreementAccepted);
    EXPECT_TRUE(log_->Contains("服务条款已更新，已将本地 AgreementAccepted 设置为 false ，下次启动将会变更"));

    Restart();
    StartGame(3);
    Frames();
    ASSERT_TRUE(Agreement()->UI.IsLoaded);
    EXPECT_TRUE(Agreement()->IsUpdate);
    ShownView().OnAgreeAction();
    EXPECT_EQ(StoredText(AgreementService::LocalVersionKey), "5");
    EXPECT_EQ(StoredText(AgreementService::AcceptedKey), "true");
    ASSERT_TRUE(Settle());

    Restart();
    StartGame(3);
    Frames();
    EXPECT_FALSE(Agreement()->UI.IsLoaded);
}

TEST_F(PrivacyTest, DisagreeingForgetsTheFlagButKeepsVersions) {
    Store(AgreementService::LocalVersionKey, "2");
    Store(AgreementService::RemoteVersionKey, "3");
    StartGame(3);
    Frames();
    ShownView().OnDisagreeAcion();
    EXPECT_EQ(answers_, std::vector<bool>{false});
    EXPECT_FALSE(Stored(AgreementService::AcceptedKey));
    EXPECT_EQ(StoredText(AgreementService::LocalVersionKey), "2");
    EXPECT_EQ(StoredText(AgreementService::RemoteVersionKey), "3");

    Restart();
    StartGame(3);
    Frames();
    EXPECT_TRUE(Agreement()->UI.IsLoaded);
}

TEST_F(PrivacyTest, ResetForgetsAnswerAndVersionsButNotTheServerAddresses) {
    Store(AgreementService::AcceptedKey, "true");
    Store(AgreementService::RemoteVersionKey, "3");
    endpoints_->SetReply({3, "https://server.test/u", "", ""});
    StartGame(3);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Agreement()->TermsOfUseURL(), "https://server.test/u");

    TolvaPrivacy::Agreement()->ResetAgreement();
    EXPECT_FALSE(Agreement()->IsAgreementAccepted);
    for (const char* key :
         {AgreementService::AcceptedKey, AgreementService::LocalVersionKey, AgreementService::RemoteVersionKey})
        EXPECT_FALSE(Stored(key)) << key;
    EXPECT_TRUE(Stored(AgreementService::TermsOfUseURLKey));

    Restart();
    StartGame(3);
    Frames();
    EXPECT_TRUE(Agreement()->UI.IsLoaded);
    EXPECT_EQ(Agreement()->TermsOfUseURL(), kTermsURL);  // remote 0 is below the game's 3
}

TEST_F(PrivacyTest, ANegativeGameVersionChangesNothing) {
    TolvaPrivacy::Initialize(PrivacyInit(kAppId, kChannel));
    auto agreement = TolvaPrivacy::Agreement();
    agreement->SetVersion(2);
    const std::size_t lines = log_->size();
    agreement->SetVersion(-1);
    EXPECT_EQ(agreement->TempVersion, 2);
    EXPECT_EQ(log_->size(), lines);
}

struct UrlCase {
    const char* name;
    int remote;  // stored remote version (0: none)
    int game;
    std::string serverURL;  // stored terms-of-use address from the server ("" none)
    std::string expected;
    friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }
};

class UrlRuleTest : public PrivacyTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(UrlRuleTest, PicksTheGamesOrTheServersAddress) {
    const UrlCase& c = GetParam();
    if (c.remote) Store(AgreementService::RemoteVersionKey, std::to_string(c.remote));
    if (!c.serverURL.empty()) Store(AgreementService::TermsOfUseURLKey, runtime::Json(c.serverURL).dump());
    TolvaPrivacy::Initialize(PrivacyInit(kAppId, kChannel));
    auto agreement = TolvaPrivacy::Agreement();
    agreement->SetVersion(c.game);
    agreement->SetTermsOfUseURL(kTermsURL);
    EXPECT_EQ(agreement->TermsOfUseURL(), c.expected);
}

const UrlCase kUrlCases[] = {
    {"RemoteBelowGame", 2, 3, "https://server.test/u", PrivacyTest::kTermsURL},
    {"RemoteEqualsGame", 3, 3, "https://server.test/u", "https://server.test/u"},
    {"RemoteAboveGame", 4, 3, "https://server.test/u", "https://server.test/u"},
    {"NoServerAddress", 4, 3, "", PrivacyTest::kTermsURL},
    // Only absolute web addresses from the server are used.
    {"ServerAddressNotWeb", 4, 3, "javascript:alert(1)", PrivacyTest::kTermsURL},
    {"ServerAddressRelative", 4, 3, "/terms", PrivacyTest::kTermsURL},
};

INSTANTIATE_TEST_SUITE_P(Table, UrlRuleTest, ::testing::ValuesIn(kUrlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivacyTest, ServerAddressesAreStoredEvenWhenTheVersionIsUnchangedAndEmptyOnesKeepTheOld) {
    Store(AgreementService::AcceptedKey, "true");
    Store(AgreementService::RemoteVersionKey, "3");
    Store(AgreementService::PrivacyProtocolURLKey, "\"https://old.test/p\"");
    endpoints_->SetReply({3, "https://new.test/u", "", "https://new.test/c"});
    StartGame(3);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log_->Contains("当前服务端协议条款版本与本地版本一致"));
    EXPECT_EQ(StoredText(AgreementService::TermsOfUseURLKey), "\"https://new.test/u\"");
    EXPECT_EQ(StoredText(AgreementService::PrivacyProtocolURLKey), "\"https://old.test/p\"");
    EXPECT_EQ(StoredText(AgreementService::ChildProtocolURLKey), "\"https://new.test/c\"");
}

TEST_F(PrivacyTest, EmptyDefaultsAreIgnored) {
    TolvaPrivacy::Initialize(PrivacyInit(kAppId, kChannel));
    auto agreement = TolvaPrivacy::Agreement();
    agreement->SetTermsOfUseURL(kTermsURL);
    agreement->SetTermsOfUseURL("");
    EXPECT_EQ(agreement->TermsOfUseURL(), kTermsURL);
    EXPECT_EQ(agreement->ChildProtocolURL(), std::nullopt);
}

TEST_F(PrivacyTest, TheServiceNeedsInitialize) {
    try {
        TolvaPrivacy::Agreement();
        FAIL() << "no error";
    } catch (const runtime::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "[TolvaPrivacy] 请先调用 TolvaPrivacy.Initialize 方法初始化 SDK.");
    }
}

TEST_F(PrivacyTest, EachChannelAndAppKeepsItsOwnAnswerAndOnlyTheFirstInitializeCounts) {
    TolvaPrivacy::Initialize(PrivacyInit(kAppId, kChannel));
    TolvaPrivacy::Initialize(PrivacyInit("other-app", "other-channel"));
    EXPECT_EQ(InnerDataStorage::Service().AppId, kAppId);
    InnerDataStorage::Service().Set(AgreementService::AcceptedKey, true);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("tolvasdk.protocol.agreement_zantrel_1001"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("tolvasdk.protocol.agreement_other-channel_other-app"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("tolvasdk.protocol.agreement_zantrel_1001"), "true");
    Store(AgreementService::LocalVersionKey, "\"three\"");
    EXPECT_EQ(Agreement()->LocalVersion(), 0);
}

// The request goes to the gateway with the app id and channel escaped, three headers and no
// token or signature.
TEST_F(PrivacyTest, TheVersionRequestCarriesOnlyItsOwnParametersAndHeaders) {
    InnerDataStorage::Service().UpdateInfo("app 1&2", "渠道");
    EXPECT_EQ(EngineNetworkObject::RequestURL(),
              server_->Url("/") + "v1/app/new_agreement?app_id=app%201%262&channel=%E6%B8%A0%E9%81%93");
    engine::PlayerPrefs::SetString("tolvasdk.protocol.agreement_渠道_app 1&2", "true");
    StartGame(3);
    ASSERT_TRUE(Settle());
    const auto entries = server_->Log().Entries();
    ASSERT_FALSE(entries.empty());
    const auto& request = entries.front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query, "app_id=app%201%262&channel=%E6%B8%A0%E9%81%93");
    auto header = [&](const std::string& name) -> std::optional<std::string> {
        for (const auto& [n, v] : request.headers)
            if (runtime::EqualsIgnoreCaseAscii(n, name)) return v;
        return std::nullopt;
    };
    EXPECT_EQ(header("app_id"), "app 1&2");
    EXPECT_EQ(header("device_category"), "android");
    EXPECT_EQ(header("Content-Type"), "application/json");
    EXPECT_EQ(header("Authorization"), std::nullopt);
    EXPECT_EQ(header("sign"), std::nullopt);
    EXPECT_NE(engine::GameObject::Find(InnerNetwork::ObjectName), nullptr);
}

// Registered at load, the module is the SDK's agreement service: the core's start keeps it, and
// the login screens read its addresses (with a warning for a missing one).
TEST_F(PrivacyTest, RegisteredModuleServesTheCoresAgreementInterface) {
    RegisterAgreementService::OnRegisterRuntimeService();
    ModuleRegister::Service().CheckAggreementSetup("https://fallback.test/u", "", "");
    auto module = ModuleRegister::Service().Get<IRegisterAgreementService>(ServiceIdentifier::AgreementService);
    ASSERT_EQ(module, std::static_pointer_cast<IRegisterAgreementService>(Agreement()));
    TolvaPrivacy::Initialize(PrivacyInit(kAppId, kChannel));
    TolvaPrivacy::Agreement()->SetTermsOfUseURL(kTermsURL);
    EXPECT_EQ(module->GetTermsOfUseURL(), kTermsURL);
    EXPECT_EQ(module->GetChildProtocolURL(), "");
    EXPECT_TRUE(log_->Contains("请先设置儿童保护协议 URL", engine::LogType::Warning));
    EXPECT_EQ(Agreement()->Level(), 500);
}

}  // namespace
}  // namespace zantrel::test
