#include "Launch.h"

#include <cmath>
#include <utility>

#include "Application.h"
#include "Content/Template.h"
#include "Debug.h"
#include "Format.h"
#include "GameLaunchInfo.h"
#include "Guid.h"
#include "PackageUtil.h"
#include "PlayerPrefs.h"
#include "Screen.h"
#include "TimeUtil.h"
#include "Touch/TouchUtil.h"
#include "Time.h"
#include "Transform.h"
#include "TypeRegistry.h"
#include "Audio/AudioTypes.h"
#include "Physics/Physics.h"
#include "UI/UiTypes.h"

namespace zantrel {

namespace {

std::weak_ptr<Launch>& Instance() {
    static std::weak_ptr<Launch> instance;
    return instance;
}

}  // namespace

// Task --------------------------------------------------------------------------------------------

Launch::Task::Task(std::string taskName, std::function<void()> action, bool autoComplete,
                   std::shared_ptr<ILaunchAnalyzer> analyzer)
    : taskName_(std::move(taskName)),
      action_(std::move(action)),
      autoComplete_(autoComplete),
      analyzer_(std::move(analyzer)) {}

void Launch::Task::OnStart() {
    const std::string info = "初始化：" + taskName_;
    try {
        if (!analyzer_) throw MissingLaunchService("launch analyzer");
        analyzer_->BeginSample(info);
        analyzer_->SetLog(info);
        if (action_) action_();
    } catch (...) {
        engine::Debug::LogError(runtime::Format("启动任务异常:{0} ,exception:{1}", taskName_,
                                                engine::Debug::Describe(std::current_exception())));
        if (analyzer_) analyzer_->EndSample(info);
        return;
    }
    if (autoComplete_) isCompleted_ = true;
    analyzer_->EndSample(info);
}

// Launch ------------------------------------------------------------------------------------------

Launch::Launch() : Launch(LaunchServices::Real()) {}

Launch::Launch(LaunchServices services) : services_(std::move(services)) {}

// Statics -----------------------------------------------------------------------------------------

void Launch::RegisterComponentTypes() {
    engine::UiTypes::RegisterAll();
    engine::AudioTypes::RegisterAll();    // audio templates may load before the audio pool exists
    engine::PhysicsTypes::RegisterAll();  // the game world's camera and colliders
    if (!engine::TypeRegistry::Contains("Launch")) engine::TypeRegistry::Register<Launch>("Launch");
    if (!engine::TypeRegistry::Contains("GameLaunchInfo")) {
        engine::TypeRegistry::Register<GameLaunchInfo>("GameLaunchInfo");
    }
}

std::shared_ptr<Launch> Launch::instance() {
    auto launch = Instance().lock();
    return engine::IsAlive(launch) ? launch : nullptr;
}

void Launch::HideGameLanuchUI() {
    if (auto launch = instance()) launch->DestoryGameLanuchUI();
}

// Start and per-frame step ------------------------------------------------------------------------

void Launch::Start() {
    Instance() = std::static_pointer_cast<Launch>(shared_from_this());
    engine::Object::DontDestroyOnLoad(gameObject());
    PackageUtil::Init();
    services_.Assets().LodInit();
    InitPlayerUID();
    ApplyResolution();
    services_.Assets().ClientInit();
    StartClient();
}

void Launch::Update() {
    if (engine::IsAlive(gameLanuchInfo_)) {
        // The boot queue and touch tracking still run when the screen's step fails.
        try {
            gameLanuchInfo_->Step();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
    UpdateTask();
    TouchUtil::UpdateTouches();
}

void Launch::OnDestroy() {
    if (Instance().lock().get() == this) Instance().reset();
}

void Launch::UpdateTask() {
    if (curTask_ && !curTask_->IsCompleted()) return;
    if (tasks_.empty() || engine::Time::frameCount() < holdUntilFrame_) return;
    curTask_ = tasks_.front();
    tasks_.pop_front();
    curTask_->OnStart();
}

void Launch::AddTask(std::string taskName, void (Launch::*action)(), bool autoComplete) {
    tasks_.push_back(std::make_shared<Task>(
        std::move(taskName), [this, action] { (this->*action)(); }, autoComplete, services_.analyzer));
}

void Launch::StartClient() {
    AddTask("InitTolvaPrivacy", &Launch::InitTolvaPrivacy, false);
    AddTask("InitCrashReport", &Launch::InitCrashReport, true);
    AddTask("InitTolvaDB", &Launch::InitTolvaDB, true);
    AddTask("InitPerfanalyzer", &Launch::InitPerfanalyzer, true);
    AddTask("InitGameLaunchInfo", &Launch::InitGameLaunchInfo, true);
}

void Launch::StartServer() {
    AddTask("InitCrashReport", &Launch::InitCrashReport, true);
    AddTask("InitTolvaDB", &Launch::InitTolvaDB, true);
    AddTask("LoadMain", &Launch::LoadMain, true);
}

// Start sequence ----------------------------------------------------------------------------------

void Launch::InitPlayerUID() {
    playerUid_ = engine::PlayerPrefs::GetString("PlayerUID", "");
    if (!playerUid_.empty()) return;
    playerUid_ =
        runtime::Format("{0}-{1}", TimeUtil::GetSecond(), runtime::Guid::NewGuid().ToString('N').substr(0, 15));
    engine::PlayerPrefs::SetString("PlayerUID", playerUid_);
}

void Launch::ApplyResolution() {
    float scale = engine::PlayerPrefs::GetFloat("ResolutionScale", kDefaultResolutionScale);
    // A stored scale outside (0, 1] would render nothing or beyond the screen.
    if (!(scale > 0.0f && scale <= 1.0f)) scale = kDefaultResolutionScale;
    const auto width = static_cast<int>(scale * static_cast<float>(PackageUtil::ScreenWidth()));
    const auto height = static_cast<int>(scale * static_cast<float>(PackageUtil::ScreenHeight()));
    engine::Screen::SetResolution(width, height, true);
}

// Task actions ------------------------------------------------------------------------------------

void Launch::InitTolvaPrivacy() {
    // The callback completes the task it was given, whichever task is current when it comes.
    std::weak_ptr<Task> task = curTask_;
    services_.Agents().InitPrivacy(PackageUtil::IsRelease(), [task] {
        if (auto t = task.lock()) t->Completed();
    });
}

void Launch::InitCrashReport() {
    auto& agents = services_.Agents();
    agents.InitCrashReport(PackageUtil::GetServerName(), PackageUtil::showPackageVersion());
    agents.SetCrashReportUID(playerUid_);
}

void Launch::InitTolvaDB() {
    auto& agents = services_.Agents();
    if (!engine::Application::isEditor()) agents.SetAnalyticsEnabled(true);
    agents.InitAnalytics(PackageUtil::IsRelease());
    agents.SetAnalyticsUserId(playerUid_);
}

void Launch::InitPerfanalyzer() {
    auto& analyzer = services_.Analyzer();
    if (analyzer.IsInit()) return;
    const bool editor = engine::Application::isEditor();
    services_.Agents().ReportLoginLog("InitPerfanalyzer", 4);
    analyzer.Init(PackageUtil::GetPerfAnalyzerConfig().clientToken, 0, "登录游戏", editor);
    analyzer.SetGameVersion(PackageUtil::showPackageVersion());
    analyzer.SetBuildPackageName(PackageUtil::GetBuildPackageName());
    analyzer.SetPlayerId(playerUid_);
    if (editor) analyzer.EnabledOnlyConsoleSaveReport(true);
    std::weak_ptr<Launch> self = std::static_pointer_cast<Launch>(shared_from_this());
    analyzer.SetOnStartFeatureCallBack([self] {
        if (auto launch = self.lock(); engine::IsAlive(launch)) launch->AddDebugButtons();
    });
}

void Launch::AddDebugButtons() {
    // The buttons keep their own references: they outlive no neighbour they call.
    auto analyzer = services_.analyzer;
    auto assets = services_.assets;
    if (!analyzer || !assets) {
        engine::Debug::LogError("启动调试按钮缺少性能分析或资源服务");
        return;
    }
    analyzer->SetFpsCustomBtn("资源详细信息", [analyzer](int) { analyzer->StartResourceAssetsCheck(); });

    // The level read now decides what a press stores, however often it is pressed.
    const int level = engine::PlayerPrefs::GetInt("LocalSaveAssetLevel", 0);
    analyzer->SetFpsCustomBtn(level != 0 ? "全量资源" : "热更资源", [level](int) {
        engine::PlayerPrefs::SetInt("LocalSaveAssetLevel", level == 0 ? -1 : 0);
    });

    constexpr int kLodBase = 0;
    constexpr int kLodLow = 1;
    if (assets->LodAssetType() == kLodLow) {
        analyzer->SetFpsCustomBtn("高清资源", [assets](int) { assets->SetLodAssetType(kLodBase); });
    } else {
        analyzer->SetFpsCustomBtn("低清资源", [assets](int) { assets->SetLodAssetType(kLodLow); });
    }
}

void Launch::InitGameLaunchInfo() {
    services_.Agents().ReportLoginLog("InitGameLaunchInfo", 7);
    auto tpl = services_.Assets().LoadGameLanuchInfo();
    if (!tpl) {
        engine::Debug::LogError("加载 GameLaunchInfo 失败");
        return;
    }
    auto object = engine::Template::Instantiate(tpl);
    auto screen = object ? object->GetComponent<GameLaunchInfo>() : nullptr;
    if (!screen) {
        engine::Debug::LogError("加载 GameLaunchInfo 失败");
        if (object) engine::Object::Destroy(object);
        return;
    }
    gameLanuchInfo_ = screen;
    gameLanuchInfo_->SetServices(services_);
    const auto& transform = object->transform();
    transform->setLocalPosition(engine::Vector3::zero());
    transform->setLocalRotation(engine::Quaternion::identity());
    transform->setLocalScale(engine::Vector3::one());
    std::weak_ptr<Launch> self = std::static_pointer_cast<Launch>(shared_from_this());
    gameLanuchInfo_->Init([self] {
        auto launch = self.lock();
        if (!engine::IsAlive(launch)) return;
        launch->holdUntilFrame_ = engine::Time::frameCount() + 1;
        launch->AddTask("LoadMain", &Launch::LoadMain, true);
    });
}

void Launch::LoadMain() {
    services_.Agents().ReportLoginLog("LoadMain", 8);
    services_.Assets().LoadMain([](ILaunchAssets::TemplatePtr tpl) {
        if (!tpl) {
            engine::Debug::LogError("加载 Main 失败");
            return;
        }
        engine::InstantiateParams params;
        params.position = engine::Vector3::zero();
        params.rotation = engine::Quaternion::identity();
        auto main = engine::Template::Instantiate(tpl, params);
        if (main) main->transform()->setLocalScale(engine::Vector3::one());
    });
}

void Launch::DestoryGameLanuchUI() {
    if (!engine::IsAlive(gameLanuchInfo_)) {
        gameLanuchInfo_.reset();
        return;
    }
    gameLanuchInfo_->Clear();
    engine::Object::Destroy(gameLanuchInfo_->gameObject());
    gameLanuchInfo_.reset();
}

}  // namespace zantrel
