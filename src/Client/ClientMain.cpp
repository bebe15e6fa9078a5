// The headless client program: creates the engine's player, loads the first scene and runs frames
// in real time until the application quits or a bound given on the command line is reached.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "ApiLoginRunner.h"
#include "ClientOptions.h"
#include "Permission.h"
#include "Debug.h"
#include "GameLaunchInfo.h"
#include "GameObject.h"
#include "Launch.h"
#include "BuyDriver.h"
#include "ConsoleDriver.h"
#include "HeadlessDriver.h"
#include "ScreenshotWriter.h"
#include "Screen.h"
#include "HotUpdateTasks.h"
#include "LaunchWiring.h"
#include "Agreement/InnerNetwork.h"
#include "Account/AccountService.h"
#include "Service/NativeBridgeService.h"
#include "TolvaCompliance.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "Agreement/RegisterAgreementService.h"
#include "Initializer/TolvaInitializer.h"
#include "Network/ServiceApiHosts.h"
#include "Agreement/UI/AgreementDialogAutoAnswer.h"
#include "LinuxComplianceWrapper.h"
#include "LinuxUserCenterKit.h"
#include "LinuxRestartTool.h"
#include "internal/Agent/platform/TolvaDBAndroidAgent.h"
#include "PackageUtil.h"
#include "Player.h"
#include "RealClock.h"
#include "SceneManager.h"
#include "PerfDump.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/UI/Scripts/View/ViewManager.h"
#include "LaunchServices.h"
#include "Time.h"
#include "UI/EventSystem.h"
#include "UI/ScreenTextView.h"
#include "UI/StandaloneInputModule.h"
#include "Content/Resources.h"

namespace {

constexpr const char* kFirstScene = "Launch";
// A fatal launch dialog in a run nobody can answer.
constexpr int kLaunchErrorExit = 3;

// The analyzer as it is, but always started with its debug console.
class ConsoleLaunchAnalyzer : public zantrel::LaunchAnalyzer {
public:
    void Init(const std::string& token, int upType, const std::string& scene, bool) override {
        LaunchAnalyzer::Init(token, upType, scene, true);
    }
};

// Prints each boot task as it starts and the screen's text view when it changes, so a person can
// follow the start-up in a terminal; the view is printed at most four times a second, since the
// progress bar moves every frame.
class ScreenPrinter {
public:
    void Frame() {
        if (auto launch = zantrel::Launch::instance()) {
            if (const auto& task = launch->curTask(); task && task->taskName() != bootTask_) {
                bootTask_ = task->taskName();
                std::printf("[boot] %s\n", bootTask_.c_str());
            }
        }
        const double now = engine::Time::realtimeSinceStartupAsDouble();
        if (now - lastPrint_ < 0.25) return;
        if (auto view = engine::ScreenTextView::TakeIfChanged()) {
            lastPrint_ = now;
            std::fputs(view->c_str(), stdout);
            if (!view->empty() && view->back() != '\n') std::fputc('\n', stdout);
        }
        std::fflush(stdout);
    }

private:
    std::string bootTask_;
    double lastPrint_ = -1.0;
};

// The resources folder must be there and readable before anything loads from it.
bool ResourcesReadable(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return false;
    std::filesystem::directory_iterator entries(folder, ec);
    return !ec;
}

// SIGINT and SIGTERM end the run at the next frame, so its ending (the analyzer's last report
// line among it) is written as on any other stop.
std::atomic<bool> g_stopRequested{false};
extern "C" void RequestStop(int) { g_stopRequested = true; }

int RunClient(const zantrel::ClientOptions& options) {
    if (!options.resourcesDir.empty()) engine::Resources::SetRoot(options.resourcesDir);
    if (const auto resources = engine::Resources::Root(); !ResourcesReadable(resources)) {
        std::fprintf(stderr, "grintax: resources folder not found: %s\n", resources.c_str());
        return 2;
    }
    if (options.screenWidth > 0) {
        engine::ScreenSettings screen;
        screen.width = options.screenWidth;
        screen.height = options.screenHeight;
        engine::Screen::Configure(screen);
    }
    engine::ApplicationSettings settings;
    settings.persistentDataPath = options.dataDir;
    engine::Application::Configure(settings);
    if (!options.settingsFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(options.settingsFile, ec)) {
            std::fprintf(stderr, "grintax: no settings file %s\n", options.settingsFile.c_str());
            return 2;
        }
        zantrel::PackageUtil::SetChannelSettingsFile(options.settingsFile);
    }
    // Settings the start cannot run on end it here, as a missing file does, instead of a start
    // that waits for ever with nothing on screen.
    if (const std::string problem = zantrel::PackageUtil::ChannelSettingsProblem(); !problem.empty()) {
        std::fprintf(stderr, "grintax: unusable settings file: %s\n", problem.c_str());
        return 2;
    }

    engine::PlayerOptions playerOptions;
    playerOptions.clock = std::make_shared<engine::RealClock>();
    playerOptions.targetFrameRate = 60;
    engine::Player player(playerOptions);
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    player.AddPhaseHook(engine::FramePhase::FrameEnd, [] {
        if (g_stopRequested.exchange(false)) engine::Application::Quit(0);
    });

    zantrel::Launch::RegisterComponentTypes();
    zantrel::LaunchWiring::WireAssetLayer();
    zantrel::HotUpdateTasks::Install();
    zantrel::LaunchWiring::WirePerfAnalyzer();
    if (options.perfDevelopment) zantrel::perfanalyzer::PerfAnalyzer::SetIsDevelopment(true);
    if (!options.perfDump.empty()) {
        std::string dumpError;
        if (!zantrel::PerfDump::Install(options.perfDump, dumpError)) {
            std::fprintf(stderr, "grintax: %s\n", dumpError.c_str());
            return 2;
        }
    }
    // The boot object's neighbours: the real ones, with the run's options applied.
    auto services = zantrel::LaunchServices::Real();
    if (options.debugConsole || options.liveLink) {
        // The analyzer starts with its console, as a build made for testers does (the live link
        // exists only with it, and --live-link starts it through the console's report page).
        services.analyzer = std::make_shared<ConsoleLaunchAnalyzer>();
    }
    if (!options.cameraPermission.empty())
        android::Permission::SetChoice(*android::Permission::ParseChoice(options.cameraPermission));
    if (options.apiLogin)
        services.agents = zantrel::ApiLoginRunner::Wrap(services.agents, *options.apiLogin, options.apiCooldown);
    zantrel::TolvaInitializer::PreLoadRuntimeServiceModule();
    zantrel::RegisterAgreementService::OnRegisterRuntimeService();
    zantrel::AccountService::OnRegisterRuntimeService();
    zantrel::iap::NativeBridgeService::PreRegisterModule();
    // The compliance kit presses its notices' buttons itself when the run stands in for the player.
    android::LinuxComplianceWrapper::SetPressButtons(options.tapNativeDialog);
    zantrel::TolvaCompliance::PreLoadRuntimeAntiServiceModule();
    zantrel::AccountScreens::Register();
    zantrel::InnerNetwork::SetGatewayBaseURL(zantrel::PackageUtil::GetSdkGatewayUrl());
    // The SDK servers of the channel: its gateway, as a base without the trailing "/".
    std::string sdkHost = zantrel::PackageUtil::GetSdkGatewayUrl();
    while (!sdkHost.empty() && sdkHost.back() == '/') sdkHost.pop_back();
    zantrel::ServiceApiHosts::Set(zantrel::ServiceTarget::Mainland, zantrel::ServiceEnvironment::Release, sdkHost);
    // A headless run answers the agreement dialog through its buttons, as a player's tap would.
    using AutoAnswer = zantrel::AgreementDialogAutoAnswer;
    AutoAnswer::Install(options.acceptAgreement   ? AutoAnswer::Answer::Accept
                        : options.refuseAgreement ? AutoAnswer::Answer::Refuse
                                                  : AutoAnswer::Answer::None);
    zantrel::HeadlessDriver::Actions actions;
    actions.tapDialogButton = options.tapDialogButton;
    if (!options.pressKey.empty()) actions.pressKey = engine::KeyFromName(options.pressKey);
    for (const auto& tap : options.taps) {
        zantrel::HeadlessDriver::Actions::Tap action;
        if (tap.at) action.at = engine::Vector2{tap.at->first, tap.at->second};
        action.button = tap.button;
        actions.taps.push_back(std::move(action));
    }
    actions.loginPhone = options.loginPhone;
    actions.loginCode = options.loginCode;
    actions.loginPassword = options.loginPassword;
    actions.tapNames = options.tapNames;
    actions.realnameName = options.realnameName;
    actions.realnameId = options.realnameId;
    actions.openUserCenter = !options.userCenterSteps.empty();
    android::LinuxUserCenterKit::Instance().SetSteps(options.userCenterSteps);
    zantrel::HeadlessDriver::Install(actions);
    zantrel::BuyDriver::Install(options.buys);
    zantrel::ConsoleDriver::Install({options.consolePage, options.liveLink});
    try {
        // The load hooks the platform runs before the first scene: the analytics module's and the
        // analyzer console's.
        zantrel::tolvadb::bridge::TolvaDBAndroidAgent::OnSubSystemInit();
        zantrel::perfanalyzer::ViewManager::BeforeSceneLoad();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }

    // The last error logged before a dialog names its real cause (a full disk, a read-only data
    // folder), which the dialog's own text for the player does not.
    auto lastError = std::make_shared<std::pair<std::mutex, std::string>>();
    const auto errorSink = engine::Debug::AddSink([lastError](const engine::LogEntry& entry) {
        if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception) return;
        // The download task's own line restates the batch's message, not why the batch failed.
        if (entry.message.starts_with("[下载资源失败] ") || entry.message.starts_with("[下载文本失败] ")) return;
        std::lock_guard lock(lastError->first);
        lastError->second = entry.message;
    });
    const auto dialogToken = zantrel::GameLaunchInfo::dialogShown().Add(
        [&options, lastError](zantrel::GameLaunchInfo::LanuchErrorEnum error, const std::string& text) {
            const int code = static_cast<int>(error);
            const std::string name(to_string(error));
            if (options.showUi || options.nonInteractive) {
                std::printf("[launch] dialog %d (%s): %s\n", code, name.c_str(), text.c_str());
                std::fflush(stdout);
            }
            // Unless the run answers it, a dialog nobody can answer ends a non-interactive run.
            if (options.nonInteractive && !options.tapDialogButton) {
                std::string cause;
                {
                    std::lock_guard lock(lastError->first);
                    cause = lastError->second;
                }
                std::fprintf(stderr, "grintax: launch error %d (%s): %s%s%s\n", code, name.c_str(), text.c_str(),
                             cause.empty() ? "" : " - ", cause.c_str());
                engine::Application::Quit(kLaunchErrorExit);
            }
        });
    ScreenPrinter printer;
    if (options.showUi) player.AddPhaseHook(engine::FramePhase::FrameEnd, [&printer] { printer.Frame(); });
    zantrel::ScreenshotWriter screenshots;
    if (!options.screenshotDir.empty()) {
        std::string error;
        if (!screenshots.Open(options.screenshotDir, error)) {
            std::fprintf(stderr, "grintax: %s\n", error.c_str());
            return 2;
        }
        player.AddPhaseHook(engine::FramePhase::FrameEnd, [&screenshots] { screenshots.Frame(); });
    }

    // The first scene holds the boot object, which runs the whole start-up, and the UI event system
    // through which taps reach the launch screen (kept for the game's screens after it).
    engine::SceneManager::RegisterScene(kFirstScene, [services](engine::Scene&) {
        auto events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::StandaloneInputModule>();
        engine::Object::DontDestroyOnLoad(events);
        engine::GameObject::Create("Launch")->AddComponent(std::make_shared<zantrel::Launch>(services));
    });
    engine::SceneManager::LoadScene(kFirstScene);

    engine::RunLimits limits;
    if (options.maxFrames) limits.maxFrames = static_cast<int>(*options.maxFrames);
    if (options.maxSeconds) limits.maxSeconds = *options.maxSeconds;
    const auto exit = player.Run(limits);
    screenshots.Final();
    const char* why = exit == engine::Player::RunExit::Quit ? "application quit" : "run bound reached";
    std::printf("grintax: stopped after %d frames (%.1f s): %s\n", engine::Time::frameCount(),
                engine::Time::realtimeSinceStartup(), why);
    if (zantrel::perfanalyzer::PerfAnalyzer::IsInit()) {
        std::printf("grintax: performance analyzer running, %d sampling periods in its current report\n",
                    static_cast<int>(zantrel::perfanalyzer::PerfAnalyzer::FrameIndex()));
    }
    zantrel::GameLaunchInfo::dialogShown().Remove(dialogToken);
    engine::Debug::RemoveSink(errorSink);
    zantrel::HeadlessDriver::Uninstall();
    zantrel::ConsoleDriver::Uninstall();
    // The running report ends with the run; the analyzer's logic thread is joined before exit.
    if (!options.perfDump.empty()) zantrel::PerfDump::Uninstall();
    zantrel::perfanalyzer::PerfAnalyzerAgent::Dispose();
    return engine::Application::isQuitRequested() ? engine::Application::exitCode() : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = zantrel::ClientOptions::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "grintax: %s\n%s", error.c_str(), zantrel::ClientOptions::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(zantrel::ClientOptions::Usage().c_str(), stdout);
        return 0;
    }
    android::LinuxRestartTool::SaveArguments(argc, argv);
    int status = 1;
    try {
        status = RunClient(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grintax: %s\n", e.what());
        return 1;
    }
    // A restart asked for during the run (the error dialog's restart button) replaces this process
    // now that the engine is gone; it returns only when the restart could not be made.
    android::LinuxRestartTool::ExecPendingRestart();
    return status;
}
