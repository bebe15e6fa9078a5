#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PerfTestFixture.h"
#include "Runtime/Message/Message_DebugConsole.h"

namespace perftest {
namespace {

using pa::Message_DebugConsole;
using pa::PerfAnalyzer;
using pa::PerfAnalyzerAgent;

struct Counter {
    int count = 0;
    void On(const pa::IAbsMessageDoc&) { ++count; }
    pa::MessageManager::Listener listener() { return pa::MessageManager::Listener(this, &Counter::On); }
};

class PerfAnalyzerAgentTest : public PerfTest {};

TEST_F(PerfAnalyzerAgentTest, BeforeInitEveryCallAnswersItsFixedValueAndChangesNothing) {
    engine::Application::setTargetFrameRate(50);
    Counter buttons;
    pa::MessageManager::AddListener("1_11", buttons.listener());

    int ran = 0;
    PerfAnalyzerAgent::UseTimeLog("t", [&] { ++ran; });
    PerfAnalyzerAgent::UseMemoryLog("m", [&] { ++ran; });
    PerfAnalyzerAgent::UseMemoryLogHightLevel("h", [&] { ++ran; });
    PerfAnalyzerAgent::SetGameVersion("9.9.9");
    PerfAnalyzerAgent::SetPlayerId("early");
    PerfAnalyzerAgent::SetFpsCustomBtn("btn", [](int) {});
    PerfAnalyzerAgent::EnabledOnlyConsoleSaveReport(true);
    PerfAnalyzerAgent::SetLimitMinFramePack(9);
    PerfAnalyzerAgent::EnabledSaveLog(false);
    PerfAnalyzerAgent::SetOnStartFeatureCallBack([&] { ran += 100; });
    PerfAnalyzerAgent::SaveReport();
    PerfAnalyzerAgent::SetSceneSign("s");
    PerfAnalyzerAgent::Dispose();

    EXPECT_FALSE(PerfAnalyzerAgent::IsInit());
    EXPECT_EQ(PerfAnalyzerAgent::GetSupportedRefresh(), (std::vector<int>{999, 60}));
    EXPECT_EQ(PerfAnalyzerAgent::GetCurrentRefreshRate(), 50);
    EXPECT_EQ(PerfAnalyzerAgent::GetFps(), 0.0f);
    EXPECT_EQ(PerfAnalyzerAgent::GetDeviceUseMemory(), 0);
    EXPECT_FALSE(PerfAnalyzerAgent::IsStartLiveLink());
    EXPECT_EQ(PerfAnalyzerAgent::GetDeviceLevel(), 3);  // works before Init
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(buttons.count, 0);
    EXPECT_EQ(PerfAnalyzer::GameVersion(), "1.0");  // the application version
    EXPECT_EQ(PerfAnalyzer::PlayerId(), TestFacts().deviceModel);
    EXPECT_EQ(PerfAnalyzer::SceneSign(), "");
    EXPECT_FALSE(pa::PerfAnalyzerStaticSettings::IsOnlyConsoleSaveReport());
    EXPECT_EQ(pa::PerfAnalyzerStaticSettings::LimitMinFramePack(), 4);
    EXPECT_TRUE(pa::PerfAnalyzerStaticSettings::IsSaveLog());
    EXPECT_EQ(engine::GameObject::Find("[PerfAnalyzer]"), nullptr);

    StartAnalyzer();
    EXPECT_EQ(ran, 3);  // the early start callback was ignored
}

TEST_F(PerfAnalyzerAgentTest, AnEmptyTokenLeavesTheAnalyzerOffUntilAValidInit) {
    PerfAnalyzerAgent::Init("", pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "s", false);
    player->RunFrame();
    EXPECT_TRUE(logs.Contains("[Perfanalyzer] Token 错误:", engine::LogType::Error));
    EXPECT_FALSE(PerfAnalyzerAgent::IsInit());
    EXPECT_EQ(engine::GameObject::Find("[PerfAnalyzer]"), nullptr);
    EXPECT_EQ(pa::PerfanalyzerConfigManager::Manager(), nullptr);

    StartAnalyzer();
    EXPECT_TRUE(PerfAnalyzerAgent::IsInit());
    EXPECT_NE(engine::GameObject::Find("[PerfAnalyzer]"), nullptr);
}

TEST_F(PerfAnalyzerAgentTest, ASecondInitChangesNothing) {
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "a", false);
    const auto manager = PerfAnalyzerAgent::Manager();
    const auto lines = logs.size();
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Global, "b", true);
    EXPECT_EQ(PerfAnalyzerAgent::Manager(), manager);
    EXPECT_EQ(logs.size(), lines);
    EXPECT_EQ(pa::PerfAnalyzerToken::GetUploadType(), pa::PerfAnalyzerToken::UploadTypeEnum::Dev);
}

TEST_F(PerfAnalyzerAgentTest, SettingsMadeWhileConfiguringTakeEffectAndTheStartCallbackRunsOnce) {
    Counter ids;
    pa::MessageManager::AddListener("1_32", ids.listener());
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "登录游戏", false);
    int started = 0;
    PerfAnalyzerAgent::SetGameVersion("2.3.4");
    PerfAnalyzerAgent::SetBuildPackageName("pkg");
    PerfAnalyzerAgent::SetPlayerId("p1");
    PerfAnalyzerAgent::EnabledOnlyConsoleSaveReport(true);
    PerfAnalyzerAgent::SetLimitMinFramePack(-3);
    PerfAnalyzerAgent::SetOnStartFeatureCallBack([&] {
        ++started;
        EXPECT_TRUE(PerfAnalyzer::IsInit());
    });

    EXPECT_EQ(PerfAnalyzer::GameVersion(), "2.3.4");
    EXPECT_EQ(PerfAnalyzer::BuildPackageName(), "pkg");
    EXPECT_EQ(PerfAnalyzer::PlayerId(), "p1");
    EXPECT_EQ(ids.count, 0);  // no bus message before start-up
    EXPECT_TRUE(pa::PerfAnalyzerStaticSettings::IsOnlyConsoleSaveReport());
    EXPECT_EQ(pa::PerfAnalyzerStaticSettings::LimitMinFramePack(), 0);
    EXPECT_EQ(started, 0);

    FrameAt(0.25);
    FrameAt(0.5);
    FrameAt(1.0);
    EXPECT_EQ(started, 1);
    FrameAt(2.0);
    EXPECT_EQ(started, 1);

    PerfAnalyzerAgent::Dispose();
    StartAnalyzer(3.0);
    EXPECT_EQ(started, 1);                            // forgotten at shut-down
    EXPECT_EQ(PerfAnalyzer::GameVersion(), "2.3.4");  // the statics stay
}

TEST_F(PerfAnalyzerAgentTest, DisposeWhileConfiguringStopsTheFetchAndItsThreads) {
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "s", false);
    FrameAt(0.5);  // the request is out
    ASSERT_EQ(transport.requests.size(), 1u);
    EXPECT_TRUE(pa::DeviceInfoManager::HasInstance());

    PerfAnalyzerAgent::Dispose();
    FrameAt(1.0);  // its answer arrives
    FrameAt(2.0);

    EXPECT_FALSE(PerfAnalyzerAgent::IsInit());
    EXPECT_FALSE(PerfAnalyzer::IsInit());
    EXPECT_EQ(pa::PerfanalyzerConfigManager::Manager(), nullptr);
    EXPECT_FALSE(pa::DeviceInfoManager::HasInstance());
    EXPECT_FALSE(logs.Contains("[PerfAnalyzer] 启动"));
}

TEST_F(PerfAnalyzerAgentTest, TheServerCanSwitchTheAnalyzerOff) {
    transport.script = {FakeTransport::Ok(R"({"feature":"-1","device_level":"0","time":"0"})")};
    PerfAnalyzerAgent::Init(kToken, pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "s", false);
    FrameAt(0.5);
    FrameAt(1.0);
    player->RunFrame();

    EXPECT_FALSE(PerfAnalyzerAgent::IsInit());
    EXPECT_TRUE(logs.Contains("[PerfAnalyzer] 启动 - 退出"));
    EXPECT_EQ(engine::GameObject::Find("[PerfAnalyzer]"), nullptr);
}

TEST_F(PerfAnalyzerAgentTest, CustomButtonsTravelOnTheBus) {
    StartAnalyzer();
    struct Buttons {
        std::vector<std::string> names;
        std::function<void(int)> callBack;
        void On(const pa::IAbsMessageDoc& doc) {
            const auto& button = static_cast<const Message_DebugConsole::FpsCustomBtn&>(doc);
            names.push_back(button.name);
            callBack = button.callBack;
        }
        void OnRename(const pa::IAbsMessageDoc& doc) {
            const auto& rename = static_cast<const Message_DebugConsole::ChangeFpsCustomBtnName&>(doc);
            names.push_back(std::to_string(rename.btnId) + "=" + rename.name);
        }
    } buttons;
    pa::MessageManager::AddListener("1_11", pa::MessageManager::Listener(&buttons, &Buttons::On));
    pa::MessageManager::AddListener("1_13", pa::MessageManager::Listener(&buttons, &Buttons::OnRename));
    int pressed = -1;

    PerfAnalyzerAgent::SetFpsCustomBtn("重载", [&](int value) { pressed = value; });
    PerfAnalyzerAgent::ChangeFpsCustomBtnName(2, "新名");

    EXPECT_EQ(buttons.names, (std::vector<std::string>{"重载", "2=新名"}));
    ASSERT_TRUE(buttons.callBack);
    buttons.callBack(4);
    EXPECT_EQ(pressed, 4);
}

}  // namespace
}  // namespace perftest
