#include "GameLaunchInfo.h"

#include <algorithm>
#include <map>
#include <utility>

#include "Application.h"
#include "Debug.h"
#include "Format.h"
#include "PackageUtil.h"
#include "PlayerPrefs.h"
#include "Time.h"
#include "TimeUtil.h"
#include "Content/TemplateContext.h"
#include "GameObject.h"
#include "UI/ButtonUtil.h"
#include "UI/RectTransform.h"
#include "UI/SceneObjectExtension.h"
#include "UI/Text.h"

namespace zantrel {

using TaskKind = GameLaunchInfo::LanuchTaskEnum;
using ErrorKind = GameLaunchInfo::LanuchErrorEnum;

namespace {

int& TaskIdCounter() {
    static int counter = 0;
    return counter;
}

std::map<TaskKind, GameLaunchInfo::TaskHandler>& Handlers() {
    static std::map<TaskKind, GameLaunchInfo::TaskHandler> handlers;
    return handlers;
}

// Login steps reported when a task ends.
struct StepReport {
    const char* name;
    int id;
};

const StepReport* ReportOf(TaskKind kind) {
    static const std::map<TaskKind, StepReport> reports = {
        {TaskKind::GetServerList, {"GetServerList", 28}},
        {TaskKind::GameInfo, {"ConnectGameInfo", 12}},
        {TaskKind::ABBaseInfo, {"LoadABBaseInfo", 18}},
        {TaskKind::ABDiffInfo, {"LoadABDiffInfo", 19}},
        {TaskKind::AOTDll, {"LoadAOTDll", 20}},
        {TaskKind::HotDll, {"LoadHotDll", 21}},
        {TaskKind::DownAssetLocalSave, {"DownAssetLocalSave", 22}},
        {TaskKind::DownBaseAsset, {"DownBaseAsset", 23}},
        {TaskKind::DeleteLocalFile, {"DeleteLocalFile", 25}},
    };
    auto it = reports.find(kind);
    return it == reports.end() ? nullptr : &it->second;
}

}  // namespace

std::string_view to_string(TaskKind kind) {
    switch (kind) {
        case TaskKind::GetServerList:
            return "GetServerList";
        case TaskKind::GameInfo:
            return "GameInfo";
        case TaskKind::ABBaseInfo:
            return "ABBaseInfo";
        case TaskKind::ABDiffInfo:
            return "ABDiffInfo";
        case TaskKind::AOTDll:
            return "AOTDll";
        case TaskKind::HotDll:
            return "HotDll";
        case TaskKind::UnloadDllBundle:
            return "UnloadDllBundle";
        case TaskKind::DownAssetLocalSave:
            return "DownAssetLocalSave";
        case TaskKind::DownBaseAsset:
            return "DownBaseAsset";
        case TaskKind::LocalManifest:
            return "LocalManifest";
        case TaskKind::LodAssetManifest:
            return "LodAssetManifest";
        case TaskKind::BaseFont:
            return "BaseFont";
        case TaskKind::DeleteLocalFile:
            return "DeleteLocalFile";
        case TaskKind::InitSaveLocalAsset:
            return "InitSaveLocalAsset";
        case TaskKind::End:
            return "End";
    }
    return "Unknown";
}

std::string_view to_string(ErrorKind error) {
    switch (error) {
        case ErrorKind::None:
            return "None";
        case ErrorKind::GameInfoFail:
            return "GameInfoFail";
        case ErrorKind::VersionLow:
            return "VersionLow";
        case ErrorKind::ServerMaintain:
            return "ServerMaintain";
        case ErrorKind::CDNManifest:
            return "CDNManifest";
        case ErrorKind::DllManifest:
            return "DllManifest";
        case ErrorKind::AOTDllFail:
            return "AOTDllFail";
        case ErrorKind::HotDllFail:
            return "HotDllFail";
        case ErrorKind::ABBaseInfoFail:
            return "ABBaseInfoFail";
        case ErrorKind::ABDiffInfoFail:
            return "ABDiffInfoFail";
        case ErrorKind::AssetCheckFail:
            return "AssetCheckFail";
        case ErrorKind::DownloadAssetFail:
            return "DownloadAssetFail";
        case ErrorKind::SaveAssetFail:
            return "SaveAssetFail";
        case ErrorKind::DownloadTxtFail:
            return "DownloadTxtFail";
        case ErrorKind::SaveTxtFail:
            return "SaveTxtFail";
        case ErrorKind::BuildManifest:
            return "BuildManifest";
        case ErrorKind::DeleteAssetFail:
            return "DeleteAssetFail";
        case ErrorKind::TaskError:
            return "TaskError";
    }
    return "Unknown";
}

// Task ------------------------------------------------------------------------------------------

GameLaunchInfo::Task::Task(LanuchTaskEnum taskEnum, std::function<void()> action,
                           std::shared_ptr<ILaunchAnalyzer> analyzer)
    : taskEnum_(taskEnum), action_(std::move(action)), analyzer_(std::move(analyzer)), id_(TaskIdCounter()++) {}

void GameLaunchInfo::Task::OnStart() {
    const std::string info = "【Lanuch Task】：" + std::string(to_string(taskEnum_));
    try {
        if (!analyzer_) throw MissingLaunchService("launch analyzer");
        analyzer_->SetLog(info);
        if (action_) action_();
    } catch (const std::exception& e) {
        engine::Debug::LogError(
            runtime::Format("GameLanuchInfo 任务异常:{0} ,exception:{1}", info, engine::Debug::Describe(e)));
        throw;
    } catch (...) {
        engine::Debug::LogError(runtime::Format("GameLanuchInfo 任务异常:{0} ,exception:{1}", info,
                                                engine::Debug::Describe(std::current_exception())));
        throw;
    }
}

void GameLaunchInfo::Task::ResetIdCounter() { TaskIdCounter() = 0; }

// Registry and messages ---------------------------------------------------------------------------

void GameLaunchInfo::SetTaskHandler(LanuchTaskEnum kind, TaskHandler handler) {
    if (handler)
        Handlers()[kind] = std::move(handler);
    else
        Handlers().erase(kind);
}

void GameLaunchInfo::ClearTaskHandlers() { Handlers().clear(); }

engine::Signal<ErrorKind, const std::string&>& GameLaunchInfo::dialogShown() {
    static engine::Signal<ErrorKind, const std::string&> signal;
    return signal;
}

std::string_view GameLaunchInfo::MessageOf(LanuchErrorEnum errorType, bool webMiniGame) {
    switch (errorType) {
        case ErrorKind::GameInfoFail:
            return "获取游戏信息失败，请检查网络后重试";
        case ErrorKind::VersionLow:
            return webMiniGame ? "当前版本过低，请重新启动小程序进行更新\n" : "当前版本过低，请下载最新版本进行更新\n";
        case ErrorKind::ServerMaintain:
            return "服务器维护中，请稍后再试\n";
        case ErrorKind::CDNManifest:
            return "远端资源索引加载失败，请重新启动游戏";
        case ErrorKind::DllManifest:
            return "程序集索引加载失败，请重新启动游戏";
        case ErrorKind::AOTDllFail:
            return "原始程序集加载失败，请重新启动游戏";
        case ErrorKind::HotDllFail:
            return "热更程序集加载失败，请重新启动游戏";
        case ErrorKind::ABBaseInfoFail:
            return "基础资源版本校验失败，请重新启动游戏";
        case ErrorKind::ABDiffInfoFail:
            return "增量资源版本校验失败，请重新启动游戏";
        case ErrorKind::AssetCheckFail:
            return "基础资源加载失败，请重新启动游戏";
        case ErrorKind::DownloadAssetFail:
            return "资源下载失败，请检查网络后重试";
        // Its own text, as the bundle download has (the dialog was empty).
        case ErrorKind::DownloadTxtFail:
            return "配置文本下载失败，请检查网络后重试";
        case ErrorKind::BuildManifest:
            return "本地资源索引加载失败，请重新启动游戏";
        case ErrorKind::DeleteAssetFail:
            return "本地资源删除失败，请重新启动游戏";
        case ErrorKind::TaskError:
            return "启动任务异常，请重新启动游戏";
        case ErrorKind::None:
        case ErrorKind::SaveAssetFail:
        case ErrorKind::SaveTxtFail:
            return "";
    }
    return "";
}

// Set-up ------------------------------------------------------------------------------------------

GameLaunchInfo::GameLaunchInfo() : services_(LaunchServices::Real()) {}

void GameLaunchInfo::Init(std::function<void()> onComponent) {
    onComponent_ = std::move(onComponent);
    maxWidth_ = MeasureBarWidth();
    UpdateTipTxt();
    // Every task reports through the agents and logs through the analyzer, and the queue itself
    // depends on the asset layer: without all three no task can run, so none is queued.
    const char* missing = !services_.agents     ? "agents"
                          : !services_.analyzer ? "analyzer"
                          : !services_.assets   ? "assets"
                                                : nullptr;
    ShowDialog(false);
    HookDialogButton(true);
    SetBarWidth(0.0f);
    if (missing) {
        engine::Debug::LogError(std::string("[Lanuch] 启动服务缺失: ") + missing);
        ShowDialogBox(ErrorKind::TaskError, missing);
        return;
    }
    AddTask();
}

void GameLaunchInfo::AddTask() {
    auto& assets = services_.Assets();
    Enqueue(TaskKind::BaseFont);
    Enqueue(TaskKind::GetServerList);
    Enqueue(TaskKind::GameInfo);
    Enqueue(TaskKind::InitSaveLocalAsset);
    if (assets.UseCDNBundle() || assets.UseStreamingAssetsBundle()) {
        Enqueue(TaskKind::ABBaseInfo);
        Enqueue(TaskKind::ABDiffInfo);
        Enqueue(TaskKind::DeleteLocalFile);
        Enqueue(TaskKind::LodAssetManifest);
        Enqueue(TaskKind::DownAssetLocalSave);
        if (PackageUtil::IsEnabledHotCode()) {
            Enqueue(TaskKind::AOTDll);
            Enqueue(TaskKind::HotDll);
            Enqueue(TaskKind::UnloadDllBundle);
        }
    } else {
        Enqueue(TaskKind::LodAssetManifest);
    }
    if (assets.UseBuildBundle()) Enqueue(TaskKind::LocalManifest);
    Enqueue(TaskKind::DownBaseAsset);
    Enqueue(TaskKind::End);
    maxTaskCount_ = static_cast<int>(tasks_.size());
}

void GameLaunchInfo::Enqueue(LanuchTaskEnum kind) {
    tasks_.push_back(std::make_shared<Task>(
        kind, [this, kind] { RunHandler(kind); }, services_.analyzer));
}

void GameLaunchInfo::RunHandler(LanuchTaskEnum kind) {
    switch (kind) {
        case TaskKind::BaseFont:
            loadedFont_ = FontOfTip();
            SetNextTask();
            return;
        case TaskKind::InitSaveLocalAsset: {
            std::weak_ptr<GameLaunchInfo> self = std::static_pointer_cast<GameLaunchInfo>(shared_from_this());
            std::weak_ptr<Task> task = currentTask_;
            services_.Assets().InitSaveLocalPath([self, task] {
                engine::Debug::Log("InitLocalManifestCache: 本地和包体资源清单加载完成");
                // Ends the task that asked, never a later one.
                auto screen = self.lock();
                if (engine::IsAlive(screen) && screen->currentTask_ == task.lock()) screen->SetNextTask();
            });
            return;
        }
        case TaskKind::End:
            LoginEnd();
            return;
        default:
            break;
    }
    auto it = Handlers().find(kind);
    if (it == Handlers().end()) {
        // Nothing can do this task's work, and passing it over would start the game without it:
        // it fails as a task that cannot run does.
        engine::Debug::LogError("[Lanuch] 启动任务未接入: " + std::string(to_string(kind)));
        ShowDialogBox(ErrorKind::TaskError, std::string(to_string(kind)));
        return;
    }
    // A copy, so a handler that replaces its own registration stays alive while it runs.
    TaskHandler handler = it->second;
    handler(*this);
}

void GameLaunchInfo::LoginEnd() {
    if (onComponent_) onComponent_();
    Clear();
}

// Queue -------------------------------------------------------------------------------------------

void GameLaunchInfo::UpdateTask() {
    if (currentTask_) {
        if (tasks_.empty() || !currentTask_->IsEndTask() || lastErrorType_ != ErrorKind::None ||
            waitingForServerSelection_) {
            return;
        }
    } else if (tasks_.empty()) {
        return;
    }
    currentTask_ = tasks_.front();
    tasks_.pop_front();
    const auto kind = currentTask_->TaskEnum();
    try {
        currentTask_->OnStart();
    } catch (...) {
        // The task cannot go on: the dialog stops the queue for good.
        const std::string what = engine::Debug::Describe(std::current_exception());
        if (lastErrorType_ == ErrorKind::None) ShowDialogBox(ErrorKind::TaskError, std::string(to_string(kind)));
        engine::Debug::LogError(runtime::Format("Lanuch 任务异常:{0} ,exception:{1}", to_string(kind), what));
    }
}

void GameLaunchInfo::SetNextTask() {
    if (!currentTask_) return;
    if (currentTask_->IsEndTask()) {
        // A second end would report the step twice.
        engine::Debug::LogWarning("[Lanuch] 任务已经结束: " + std::string(to_string(currentTask_->TaskEnum())));
        return;
    }
    TaskReport(currentTask_->TaskEnum());
    currentTask_->OnEnd();
    if (tasks_.empty()) engine::Debug::LogError("Lanuch Task 已经全部完成");
}

void GameLaunchInfo::TaskReport(LanuchTaskEnum kind) {
    if (const auto* report = ReportOf(kind)) services_.Agents().ReportLoginLog(report->name, report->id);
}

// Dialog ------------------------------------------------------------------------------------------

void GameLaunchInfo::ShowDialogBox(LanuchErrorEnum errorType, const std::string& info) {
    // None would lift the stop and let the queue run on after a fatal error.
    if (errorType == lastErrorType_ || errorType == ErrorKind::None) return;
    lifecycleAction_ = LifecycleAction::RestartGame;
    lastErrorType_ = errorType;
    const bool webMiniGame = engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer;
    std::string message(MessageOf(errorType, webMiniGame));
    switch (errorType) {
        case ErrorKind::VersionLow:
            message += info;
            if (!webMiniGame) lifecycleAction_ = LifecycleAction::DownloadGame;
            break;
        case ErrorKind::ServerMaintain:
            message += info;
            lifecycleAction_ = LifecycleAction::ExitGame;
            break;
        default:
            break;
    }
    SetText(txtDialogBoxInfo_, dialogText_, message);
    ShowDialog(true);
    loadShowName_ = info;
    // The dialog shows even when the report cannot be saved.
    try {
        services_.Analyzer().SaveReport();
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
    }
    dialogShown().Invoke(errorType, dialogText_);
}

void GameLaunchInfo::OnClickCallBack() { services_.Agents().ExecuteLifecycleAction(lifecycleAction_); }

void GameLaunchInfo::Clear() {
    waitingForServerSelection_ = false;
    ClearServerSelection();
    ClearDialogBox();
    loadedFont_.reset();
    onComponent_ = nullptr;
}

void GameLaunchInfo::ClearServerSelection() {
    if (serverSelectionPanel_) serverSelectionPanel_->Hide();
    serverSelectionPanel_.reset();
}

void GameLaunchInfo::ClearDialogBox() { HookDialogButton(false); }

// Per-frame step ----------------------------------------------------------------------------------

void GameLaunchInfo::Step() {
    UpdateTask();
    UpdateRenderTxt();
    UpdateImageLoading();
    if (downloadAsset_) downloadAsset_->UpdateDownloadSpeed();
}

void GameLaunchInfo::UpdateRenderTxt() {
    if (updateRenderTxtTime_ < 0.1f) {
        updateRenderTxtTime_ += engine::Time::deltaTime();
        return;
    }
    updateRenderTxtTime_ = 0.0f;
    RenderTxt();
    RenderTaskTip();
}

void GameLaunchInfo::RenderTxt() {
    if (!currentTask_) return;
    std::string text;
    switch (currentTask_->TaskEnum()) {
        case TaskKind::GetServerList:
            text = "获取服务器列表";
            break;
        case TaskKind::GameInfo:
            text = "获取游戏基础信息";
            break;
        case TaskKind::ABBaseInfo:
            text = "校验基础资源版本";
            break;
        case TaskKind::ABDiffInfo:
            text = "校验增量资源版本";
            break;
        case TaskKind::AOTDll:
            text = "加载原始程序集";
            break;
        case TaskKind::HotDll:
            text = "加载热更程序集";
            break;
        case TaskKind::UnloadDllBundle:
        case TaskKind::LocalManifest:
        case TaskKind::LodAssetManifest:
            break;
        case TaskKind::DownAssetLocalSave: {
            const std::string speed = downloadAsset_ ? downloadAsset_->GetDownloadedSpeedText() : std::string();
            const std::string size =
                downloadAsset_ ? downloadAsset_->GetDownloadedSizeTextMB(progress_.downloadMaxSize) : std::string();
            text = "下载资源并缓存本地 速度: " + speed + " - 尺寸:" + size;
            break;
        }
        case TaskKind::DownBaseAsset:
            text = "加载初始资源";
            break;
        case TaskKind::BaseFont:
            text = "BaseFont Load";
            break;
        case TaskKind::DeleteLocalFile:
            text = "删除本地旧资源";
            break;
        case TaskKind::InitSaveLocalAsset:
            text = "初始化本地资源清单";
            break;
        case TaskKind::End:
            text = "启动游戏中";
            break;
    }
    SetText(txtLoading_, statusText_, std::move(text));
}

void GameLaunchInfo::RenderTaskTip() {
    auto& assets = services_.Assets();
    std::string text = "B." + assets.ABBase() + " => D." + assets.ABDiff();
    if (!loadShowName_.empty()) text += "【" + loadShowName_ + "】";
    SetText(txtTaskTip_, taskTipText_, std::move(text));
}

void GameLaunchInfo::UpdateTipTxt() {
    std::string assets;
    if (currentTask_ && currentTask_->TaskEnum() == TaskKind::DownAssetLocalSave) {
        assets = "B:" + services_.Assets().ABBase() + " => D:" + services_.Assets().ABDiff();
    }
    const std::string serverName = PackageUtil::GetServerName();
    std::string server;
    if (serverName.find("正式") == std::string::npos) server = serverName + " (" + PackageUtil::GetBuildName() + ")";
    SetText(txtTip_, tipText_,
            runtime::Format("{0} {1} V.{2} U.{3} T.{4}", assets, server, PackageUtil::showPackageVersion(),
                            engine::PlayerPrefs::GetString("PlayerUID"), TimeUtil::GetUtcNowSeconds()));
}

void GameLaunchInfo::UpdateImageLoading() {
    if (!currentTask_) return;
    int index = currentTask_->Id();
    int length = maxTaskCount_;
    switch (currentTask_->TaskEnum()) {
        case TaskKind::AOTDll:
        case TaskKind::HotDll:
            if (!progress_.hasDllManifest) {
                index = 0;
                length = 1;
            } else {
                index = progress_.aotIndex + progress_.hotIndex;
                length = progress_.aotCount + progress_.hotCount;
            }
            break;
        case TaskKind::DownAssetLocalSave:
            index = progress_.downloadDone;
            length = progress_.downloadTotal;
            break;
        case TaskKind::DownBaseAsset:
            index = progress_.preloadIndex;
            length = 6;
            break;
        case TaskKind::DeleteLocalFile:
            index = progress_.deleteIndex;
            length = progress_.deleteCount;
            break;
        default:
            break;
    }
    targetSizeX_ = length == 0 ? maxWidth_ : maxWidth_ * static_cast<float>(index + 1) / static_cast<float>(length);
    float w = barWidth_;
    if (w < targetSizeX_) {
        w += std::max(5.0f, 0.8f * (targetSizeX_ - w)) * engine::Time::deltaTime();
        w = std::min(w, targetSizeX_);
    } else {
        w = targetSizeX_;
    }
    SetBarWidth(w);
    const float percent = maxWidth_ > 0.0f ? w * 100.0f / maxWidth_ : 0.0f;
    std::string text = runtime::Format("{0:F0}%", percent);
    if (currentTask_->TaskEnum() == TaskKind::DownAssetLocalSave) {
        const std::string remaining =
            downloadAsset_ ? downloadAsset_->GetExpectDownloadTime(progress_.downloadMaxSize) : std::string();
        text = "剩余时间:" + remaining + " 进度:" + text;
    }
    SetText(txtLoadingPercent_, percentText_, std::move(text));
}

// Engine callbacks --------------------------------------------------------------------------------

void GameLaunchInfo::OnGUI() {
    if (serverSelectionPanel_) serverSelectionPanel_->OnGUI();
}

void GameLaunchInfo::OnApplicationQuit() {
    if (currentTask_ && currentTask_->TaskEnum() == TaskKind::DownAssetLocalSave) {
        services_.Assets().SaveLocalManifest();
    }
}

void GameLaunchInfo::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) OnApplicationQuit();
}

}  // namespace zantrel

// Widgets -----------------------------------------------------------------------------------------

namespace zantrel {

namespace {

template <class T>
std::shared_ptr<T> WidgetOf(const runtime::Json& fields, const char* key, engine::TemplateContext& context) {
    auto it = fields.find(key);
    if (it == fields.end() || it->is_null()) return nullptr;
    auto object = context.ObjectRef(*it);
    if (!object) return nullptr;
    auto widget = object->GetComponent<T>();
    if (!widget) context.Warn(std::string(key) + " has no " + engine::Debug::TypeName(typeid(T)));
    return widget;
}

std::shared_ptr<engine::GameObject> ObjectOf(const runtime::Json& fields, const char* key,
                                             engine::TemplateContext& context) {
    auto it = fields.find(key);
    if (it == fields.end() || it->is_null()) return nullptr;
    return context.ObjectRef(*it);
}

}  // namespace

void GameLaunchInfo::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    imgLoading_ = WidgetOf<engine::RectTransform>(fields, "ImgLoading", context);
    txtLoading_ = WidgetOf<engine::Text>(fields, "TxtLoading", context);
    txtLoadingPercent_ = WidgetOf<engine::Text>(fields, "TxtLoadingPercent", context);
    txtTip_ = WidgetOf<engine::Text>(fields, "TxtTip", context);
    txtTaskTip_ = WidgetOf<engine::Text>(fields, "TxtTaskTip", context);
    dialogBoxObj_ = ObjectOf(fields, "DialogBoxObj", context);
    txtDialogBoxInfo_ = WidgetOf<engine::Text>(fields, "TxtDialogBoxInfo", context);
    btnSure_ = ObjectOf(fields, "BtnSure", context);
}

float GameLaunchInfo::MeasureBarWidth() const {
    if (engine::IsAlive(imgLoading_)) return imgLoading_->rect().width;
    return kDefaultBarWidth;
}

void GameLaunchInfo::SetBarWidth(float width) {
    barWidth_ = width;
    if (engine::IsAlive(imgLoading_))
        imgLoading_->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
}

void GameLaunchInfo::SetText(const std::shared_ptr<engine::Text>& widget, std::string& field, std::string value) {
    field = std::move(value);
    if (engine::IsAlive(widget) && widget->text() != field) widget->setText(field);
}

void GameLaunchInfo::ShowDialog(bool visible) {
    dialogVisible_ = visible;
    SceneObjectExtension::SetActiveEx(dialogBoxObj_, visible);
}

void GameLaunchInfo::HookDialogButton(bool hook) {
    if (!btnSure_) return;
    if (!hook) {
        ButtonUtil::RemoveTriggerListener(btnSure_);
        return;
    }
    std::weak_ptr<GameLaunchInfo> self = std::static_pointer_cast<GameLaunchInfo>(shared_from_this());
    ButtonUtil::AddTriggerListener(btnSure_, engine::EventTriggerType::PointerClick, [self](engine::BaseEventData&) {
        if (auto screen = self.lock(); engine::IsAlive(screen)) screen->OnClickCallBack();
    });
}

std::shared_ptr<engine::Font> GameLaunchInfo::FontOfTip() const {
    return engine::IsAlive(txtTip_) ? txtTip_->font() : nullptr;
}

}  // namespace zantrel
