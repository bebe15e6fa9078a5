/*
 * Fetches announcement lists from a local server through the started SDK and checks what the
 * caller's callback receives, and that read marks are kept per revision of an announcement. The
 * fixture clears the SDK's shared services before and after each test. A test normally calls
 * StartSdk(), scripts the server's reply, and calls Fetch(), which runs frames until the callback
 * has come. Tests that leave out StartSdk() check the errors given while the core is not set up.
 */
#include "support/TempDir.h"
#include "support/Pump.h"
#include <gtest/gtest.h>

#include "Announcement/Announcement.h"
#include "Announcement/AnnouncementService.h"
#include "Announcement/OperationsLogManager.h"
#include "Announcement/TolvaOperations.h"
#include "Application.h"
#include "Guid.h"
#include "InvalidOperationError.h"
#include "LogCapture.h"
#include "Player.h"
#include "PlayerPrefs.h"
#include "Server.h"
#include "endpoints/AnnouncementEndpoints.h"
#include "endpoints/SdkCoreEndpoints.h"

#include "Initializer/TolvaInitializer.h"
#include "Localization/InternalLocalization.h"
#include "Logger/Logger.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "LinuxHttpManager.h"
#include "NativeClassFactory.h"
#include "NativeClassOverride.h"
#include "NativePlatformKit/NativePlatformKit.h"
#include "Network/NetworkService.h"
#include "Network/ServiceApiHosts.h"
#include "NotificationCenter/NotificationCenter.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <ostream>

namespace zantrel::test {
namespace {

using Reply = devserver::AnnouncementEndpoints::ListReply;
using devserver::AnnouncementEndpoints;

// What the callback handed over. `calls` is a count and not a flag, so that a second answer to one
// request shows up.
struct Outcome {
    int calls = 0;
    std::optional<AnnouncementGroup> group;
    std::optional<OperationsError> error;
};

// The SDK core started against local servers (app configuration and announcements), in a
// scratch data folder, on a Player with a manual clock.
class AnnouncementTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_.emplace("zt-operations");
        dataFolder_ = dataDir_->path();
        engine::ApplicationSettings settings;
        settings.persistentDataPath = dataFolder_.string();
        // Set before the SDK runs, so that its stored data lands in the scratch folder.
        engine::Application::Configure(settings);
        log_ = std::make_unique<engine::LogCapture>();
        // Repeats the cleanup of TearDown in case something else in the process left state behind.
        // It also resets NativeClassFactory, so it has to run before the HTTP override is
        // installed.
        ResetSdk();
        // Held here, so the platform HTTP manager is never released on its own worker thread.
        http_ = std::make_shared<android::LinuxHttpManager>();
        httpOverride_.emplace(android::NativeHttpManager::kClassName, http_);
        player_ = std::make_unique<engine::Player>();

        endpoints_ = std::make_shared<AnnouncementEndpoints>();
        devserver::RegisterSdkCoreEndpoints(server_);
        devserver::RegisterAnnouncementEndpoints(server_, endpoints_);
        server_.Start();
        // Uses the same target and environment that StartSdk() configures; if the two differed,
        // the SDK would not look up this local address. The URL is read only after the server has
        // started.
        ServiceApiHosts::Set(ServiceTarget::Mainland, ServiceEnvironment::DevelopLocal, server_.Url(""));
    }

    // The SDK lets go first, while the player and the server still exist. The override is dropped
    // before http_, so the fixture's reference outlives it, and the scratch folder is removed
    // last, after PlayerPrefs is closed.
    void TearDown() override {
        ResetSdk();
        player_.reset();
        server_.Stop();
        httpOverride_.reset();
        http_.reset();
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
        log_.reset();
        dataDir_.reset();
    }

    // A shared service added to these tests belongs in this list, or its state carries over to the
    // next test. The host table is cleared too, which is why SetUp sets the local address after
    // this call.
    static void ResetSdk() {
        AnnouncementService::ResetService();
        OperationsLogManager::Reset();
        NetworkService::ResetMain();
        ModuleRegister::Service().Reset();
        NotificationCenter::Default().Reset();
        InternalLocalization::ResetService();
        NativePlatformKit::SetService(nullptr);
        Logger::Reset();
        ServiceApiHosts::Reset();
        android::NativeClassFactory::Instance().Reset();
    }

    // The ASSERT macros need a void return type, and a failing one ends this helper only, not the
    // test that called it.
    void StartSdk() {
        auto configuration =
            std::make_shared<TolvaConfiguration>(devserver::SdkAppTable::kDemoAppId, ServiceTarget::Mainland);
        configuration->Environment = ServiceEnvironment::DevelopLocal;
        TolvaInitializer::PreLoadRuntimeServiceModule();  // as the engine does when it loads the code
        TolvaInitializer::Start(configuration);
        ASSERT_TRUE(ModuleRegister::Service().SetupDone());
        // The configuration module's own fetch is over before the test goes on.
        auto module = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
        ASSERT_TRUE(module);
        ASSERT_TRUE(Pump([&] { return module->IsUpdated(); }));
    }

    // Runs one frame per try and returns false if pred still fails after ten seconds.
    bool Pump(const std::function<bool()>& pred) {
        return testsupport::PumpUntil([&] { player_->RunFrames(1, 0.0); }, pred, std::chrono::seconds(10));
    }

    // A timeout is not reported here: the outcome then keeps zero calls and no group or error,
    // which the calling tests reject.
    Outcome Fetch() {
        Outcome outcome;
        TolvaOperations::Announcement()->FetchData(
            [&outcome](const std::optional<AnnouncementGroup>& group, const std::optional<OperationsError>& error) {
                ++outcome.calls;
                outcome.group = group;
                outcome.error = error;
            });
        Pump([&outcome] { return outcome.calls > 0; });
        // Extra frames after the first answer give a second callback the chance to arrive, so one
        // call means exactly one.
        player_->RunFrames(3, 0.0);
        return outcome;
    }

    std::shared_ptr<IRegisterDataStorage> Storage() {
        return ModuleRegister::Service().Get<IRegisterDataStorage>(ServiceIdentifier::DataStorage);
    }

    std::optional<testsupport::TempDir> dataDir_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<engine::LogCapture> log_;
    std::shared_ptr<android::LinuxHttpManager> http_;
    std::optional<android::NativeClassOverride> httpOverride_;
    std::unique_ptr<engine::Player> player_;
    devserver::Server server_;
    std::shared_ptr<AnnouncementEndpoints> endpoints_;
};

// count and the pop-up times are compared only if hasGroup is true, and errorMessage only if
// errorCode is set; elsewhere they are filler.
struct OutcomeCase {
    const char* name;
    Reply reply;
    bool hasGroup;
    std::size_t count;
    std::int64_t popUpBegin;
    std::int64_t popUpEnd;
    std::optional<int> errorCode;
    std::string errorMessage;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class AnnouncementOutcomeTest : public AnnouncementTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AnnouncementOutcomeTest, HandsOnAGroupOrAnError) {
    const OutcomeCase& c = GetParam();
    StartSdk();
    endpoints_->SetReply(c.reply);
    const Outcome outcome = Fetch();
    ASSERT_EQ(outcome.calls, 1);
    // Fatal because the checks below dereference the group.
    ASSERT_EQ(outcome.group.has_value(), c.hasGroup);
    if (c.hasGroup) {
        EXPECT_EQ(outcome.group->Announcements.size(), c.count);
        EXPECT_EQ(outcome.group->PopupBeginTimeInterval, c.popUpBegin);
        EXPECT_EQ(outcome.group->PopupEndTimeInterval, c.popUpEnd);
    }
    // Checked apart from the group, since a failed request hands over both: an empty group and the
    // server's error.
    ASSERT_EQ(outcome.error.has_value(), c.errorCode.has_value());
    if (c.errorCode) {
        EXPECT_EQ(outcome.error->Code(), *c.errorCode);
        EXPECT_EQ(outcome.error->Message(), c.errorMessage);
    }
}

// A missing list and a JSON null are different cases: the row with std::nullopt expects an empty
// group, while the row with null expects a parse error and no group.
Reply With(std::optional<nlohmann::json> list, std::optional<std::int64_t> begin = 100,
           std::optional<std::int64_t> end = 200) {
    Reply r;
    r.popUpBegin = begin;
    r.popUpEnd = end;
    r.list = std::move(list);
    return r;
}

// `status` is the HTTP status and `code` the one the caller gets to see: 503 with 50300 is
// expected as error code 50300.
Reply Failing(int status, int code, const std::string& message) {
    Reply r;
    r.answer = devserver::SdkReply::Fail(status, code, message);
    return r;
}

// Content that cannot be parsed gives -1 and no group, and one unreadable announcement is enough
// to lose the whole list. Missing pop-up times read as 0 and are no error.
const OutcomeCase kOutcomes[] = {
    {"TwoAnnouncements",
     With(nlohmann::json::array({AnnouncementEndpoints::Item("a", "t1", "c1", 10, 11, 12),
                                 AnnouncementEndpoints::Item("b", "t2", "c2", 20, 21, 22)})),
     true, 2, 100, 200, std::nullopt, ""},
    {"EmptyList", With(nlohmann::json::array()), true, 0, 100, 200, std::nullopt, ""},
    {"NoList", With(std::nullopt), true, 0, 100, 200, std::nullopt, ""},
    {"NoPopUpTimes", With(nlohmann::json::array(), std::nullopt, std::nullopt), true, 0, 0, 0, std::nullopt, ""},
    {"NullList", With(nlohmann::json(nullptr)), false, 0, 0, 0, -1, "公告数据内容解析失败"},
    {"ListNotAnArray", With(nlohmann::json::object()), false, 0, 0, 0, -1, "公告数据内容解析失败"},
    {"UnreadableAnnouncement", With(nlohmann::json::array({{{"id", "a"}, {"updated_unix", "soon"}}})), false, 0, 0, 0,
     -1, "公告数据内容解析失败"},
    {"RequestFailed", Failing(503, 50300, "维护中"), true, 0, 0, 0, 50300, "维护中"},
};

INSTANTIATE_TEST_SUITE_P(Table, AnnouncementOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnnouncementTest, ReadsEveryMemberInServerOrderWithTheAppId) {
    StartSdk();
    TolvaOperations::SetDebugLog(true);
    // The first item's times are midnight UTC on 1, 2 and 3 January 2024, each 86400 seconds after
    // the one before, which gives the dates expected below. The second has a numeric id and no
    // times, and must read as "8" and 0.
    endpoints_->SetReply(With(
        nlohmann::json::array({AnnouncementEndpoints::Item("7", "标题", "内容", 1704067200, 1704153600, 1704240000),
                               {{"id", 8}, {"title", "t"}}})));
    const Outcome outcome = Fetch();
    ASSERT_TRUE(outcome.group);
    ASSERT_EQ(outcome.group->Announcements.size(), 2u);
    const Announcement& a = outcome.group->Announcements[0];
    EXPECT_EQ(a.ID, "7");
    EXPECT_EQ(a.Title, "标题");
    EXPECT_EQ(a.Content, "内容");
    EXPECT_EQ(a.ModifyAtTimeInterval, 1704067200);
    EXPECT_EQ(a.BeginDateTime(), std::chrono::sys_days(std::chrono::year(2024) / 1 / 2));
    EXPECT_EQ(a.EndDateTime(), std::chrono::sys_days(std::chrono::year(2024) / 1 / 3));
    EXPECT_EQ(outcome.group->Announcements[1].ID, "8");
    EXPECT_EQ(outcome.group->Announcements[1].EndTimeInterval, 0);
    EXPECT_TRUE(log_->Contains("获取公告成功 - 2 条数据"));

    const auto logged = server_.Log().Entries();
    // StartSdk() has already sent requests to the same server, so the entry is picked by path and
    // not by position.
    const auto request = std::find_if(logged.begin(), logged.end(),
                                      [](const auto& e) { return e.path == AnnouncementEndpoints::kPath; });
    ASSERT_NE(request, logged.end());
    EXPECT_EQ(request->method, "GET");
    EXPECT_NE(request->query.find(std::string("app_id=") + devserver::SdkAppTable::kDemoAppId), std::string::npos);
}

// Goes beyond the RequestFailed row: the error must also carry a trace id, and the failure must be
// logged at error level.
TEST_F(AnnouncementTest, AFailedRequestCarriesThePipelinesTraceId) {
    StartSdk();
    endpoints_->SetReply(Failing(500, 50001, "服务器错误"));
    const Outcome outcome = Fetch();
    ASSERT_TRUE(outcome.error && outcome.group);
    EXPECT_TRUE(outcome.group->Announcements.empty());
    ASSERT_TRUE(outcome.error->TraceID());
    EXPECT_EQ(outcome.error->TraceID()->size(), 32u);
    EXPECT_TRUE(log_->Contains("获取公告列表失败", engine::LogType::Error));
}

// StartSdk() is left out, so the accessor itself must throw, before any request is sent.
TEST_F(AnnouncementTest, TheServiceNeedsTheCoresSetUp) {
    try {
        TolvaOperations::Announcement();
        FAIL() << "no error";
    } catch (const runtime::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "[TolvaOperations] 请先调用核心模块初始化方法");
    }
    EXPECT_EQ(server_.Log().Count(AnnouncementEndpoints::kPath), 0u);
}

// The storage key joins the id and the modification time, "42" and 1700000000 giving
// "42-1700000000". An edited announcement therefore has a new key and counts as unread again.
TEST_F(AnnouncementTest, ReadMarksArePerRevision) {
    StartSdk();
    Announcement a;
    a.ID = "42";
    a.ModifyAtTimeInterval = 1700000000;
    EXPECT_EQ(a.KeyID(), "42-1700000000");
    EXPECT_FALSE(a.IsRead());
    a.SetIsRead(false);  // unread stays unread, nothing stored
    EXPECT_FALSE(Storage()->HasKey(a.KeyID()));

    a.SetIsRead(true);
    EXPECT_TRUE(a.IsRead());
    EXPECT_TRUE(a.Readed());
    EXPECT_EQ(Storage()->GetText(a.KeyID()), "true");

    // The copy has the same id but the key "42-1700000500", under which nothing is stored.
    Announcement changed = a;
    changed.ModifyAtTimeInterval = 1700000500;
    EXPECT_FALSE(changed.IsRead());

    // The JSON form adds the derived key and the stored read mark to the announcement's own
    // fields.
    runtime::Json json = a;
    EXPECT_EQ(json["key_id"], "42-1700000000");
    EXPECT_EQ(json["readed"], true);
    EXPECT_EQ(json.get<Announcement>().ID, "42");

    // Unmarking removes the key instead of storing "false". The key is spelled out below, so that
    // a change to its format cannot go unnoticed.
    a.SetIsRead(false);
    EXPECT_FALSE(a.IsRead());
    EXPECT_FALSE(Storage()->HasKey("42-1700000000"));
}

// SetUp resets ModuleRegister and StartSdk() is not called, so no storage module can be found;
// reading and setting a mark must both throw.
TEST_F(AnnouncementTest, ReadMarksNeedTheStorageModule) {
    Announcement a;
    a.ID = "1";
    try {
        (void)a.IsRead();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "[TolvaOperations] 核心包缺少存储模块");
    }
    EXPECT_THROW(a.SetIsRead(true), std::runtime_error);
}

}  // namespace
}  // namespace zantrel::test
