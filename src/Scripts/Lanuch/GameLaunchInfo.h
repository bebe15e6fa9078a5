#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"
#include "ILanuchDownloadStatus.h"
#include "ILanuchServerPicker.h"
#include "LaunchServices.h"
#include "LifecycleAction.h"
#include "Signal.h"

namespace engine {
class Font;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace zantrel {

// The launch screen: the behaviour on the "Base/UIGameLanuchInfo" template. It runs the second
// start-up queue (server pick, game info, cache sync, code assemblies, base preloads), one task
// start per step, and shows a progress bar, a status line, a task tip, a build tip and, on a fatal
// error, a dialog whose button restarts, exits or opens the download page; after an error the queue
// never moves again. Launch drives the per-frame step (Step); the behaviour has no Update of its
// own, so the step runs once per frame. Its calls into the neighbours, and those of the task
// handlers, go through services() (the real ones unless handed others). Main thread only.
class GameLaunchInfo : public engine::Behaviour, public engine::ISerializableComponent {
public:
    enum class LanuchTaskEnum : int32_t {
        GetServerList = 0,
        GameInfo = 1,
        ABBaseInfo = 2,
        ABDiffInfo = 3,
        AOTDll = 4,
        HotDll = 5,
        UnloadDllBundle = 6,
        DownAssetLocalSave = 7,
        DownBaseAsset = 8,
        LocalManifest = 9,
        LodAssetManifest = 10,
        BaseFont = 11,
        DeleteLocalFile = 12,
        InitSaveLocalAsset = 13,
        End = 99,
    };

    enum class LanuchErrorEnum : int32_t {
        None = 0,
        GameInfoFail = 1,
        VersionLow = 2,
        ServerMaintain = 3,
        CDNManifest = 4,
        DllManifest = 5,
        AOTDllFail = 6,
        HotDllFail = 7,
        ABBaseInfoFail = 8,
        ABDiffInfoFail = 9,
        AssetCheckFail = 10,
        DownloadAssetFail = 11,
        SaveAssetFail = 12,
        DownloadTxtFail = 13,
        SaveTxtFail = 14,
        BuildManifest = 15,
        DeleteAssetFail = 16,
        TaskError = 99,
    };

    // One launch task; its log line goes to `analyzer`.
    class Task {
    public:
        Task(LanuchTaskEnum taskEnum, std::function<void()> action, std::shared_ptr<ILaunchAnalyzer> analyzer);
        virtual ~Task() = default;

        LanuchTaskEnum TaskEnum() const { return taskEnum_; }
        int Id() const { return id_; }
        bool IsEndTask() const { return isEndTask_; }
        // Attempts already failed; handlers give up when it exceeds 2.
        int RetryCount = 0;

        // Logs "【Lanuch Task】：<kind>" to the analyzer and runs the handler; a throwing handler (or
        // a missing analyzer) is logged and the exception passed on to the queue step.
        virtual void OnStart();
        void OnEnd() { isEndTask_ = true; }

        // Ids come from one counter for the whole process, as the progress bar expects.
        static void ResetIdCounter();

    private:
        LanuchTaskEnum taskEnum_;
        std::function<void()> action_;
        std::shared_ptr<ILaunchAnalyzer> analyzer_;
        int id_;
        bool isEndTask_ = false;
    };

    // The work of one task kind. It ends its task with SetNextTask exactly once, or raises a fatal
    // error with ShowDialogBox; it may run routines on the launch screen.
    using TaskHandler = std::function<void(GameLaunchInfo& screen)>;

    // What the progress bar reads while the index-driven tasks run; their handlers keep it current.
    struct Progress {
        bool hasDllManifest = false;
        int aotIndex = 0;
        int hotIndex = 0;
        int aotCount = 0;
        int hotCount = 0;
        int downloadDone = 0;   // bundles and texts saved
        int downloadTotal = 0;  // bundles and texts to download
        int preloadIndex = 0;
        int deleteIndex = 0;
        int deleteCount = 0;
        int32_t downloadMaxSize = 0;  // kilobytes of the bundles chosen
    };

    GameLaunchInfo();

    // The neighbours of this screen and its task handlers; Launch hands in its own before Init.
    void SetServices(LaunchServices services) { services_ = std::move(services); }
    const LaunchServices& services() const { return services_; }

    // Widgets of the template (fields ImgLoading, TxtLoading, TxtLoadingPercent, TxtTip, TxtTaskTip,
    // DialogBoxObj, TxtDialogBoxInfo, BtnSure as object references).
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

    // Installs the handler of a task kind for every launch screen (the hot-update and asset layers
    // register theirs at start-up). BaseFont, InitSaveLocalAsset and End are built in. A kind
    // without a handler fails its task: the TaskError dialog with the kind's name.
    static void SetTaskHandler(LanuchTaskEnum kind, TaskHandler handler);
    static void ClearTaskHandlers();

    // Raised when the dialog shows an error: code and message.
    static engine::Signal<LanuchErrorEnum, const std::string&>& dialogShown();

    static std::string_view MessageOf(LanuchErrorEnum errorType, bool webMiniGame);

    // Keeps onComponent (run by the End task), reads the bar's full width, writes the build tip,
    // hides the dialog and hooks its button, empties the bar and queues the tasks.
    void Init(std::function<void()> onComponent);
    // Per-frame step: queue step, text refresh, progress bar, download speed.
    void Step();
    // Ends the current task; the next one starts on the next step.
    void SetNextTask();
    void ShowDialogBox(LanuchErrorEnum errorType, const std::string& info);
    // The dialog button: hands lifecycleAction to the lifecycle agent. The dialog stays.
    void OnClickCallBack();
    void Clear();
    void ClearServerSelection();
    void ClearDialogBox();

    // Queue state.
    const std::shared_ptr<Task>& currentTask() const { return currentTask_; }
    const std::deque<std::shared_ptr<Task>>& tasks() const { return tasks_; }
    int maxTaskCount() const { return maxTaskCount_; }
    LanuchErrorEnum lastErrorType() const { return lastErrorType_; }
    LifecycleAction lifecycleAction() const { return lifecycleAction_; }
    const std::string& loadShowName() const { return loadShowName_; }
    void setLoadShowName(std::string value) { loadShowName_ = std::move(value); }
    Progress& progress() { return progress_; }
    const Progress& progress() const { return progress_; }

    // Server picker (development builds).
    bool waitingForServerSelection() const { return waitingForServerSelection_; }
    void setWaitingForServerSelection(bool value) { waitingForServerSelection_ = value; }
    void SetServerSelectionPanel(std::shared_ptr<ILanuchServerPicker> panel) {
        serverSelectionPanel_ = std::move(panel);
    }
    const std::shared_ptr<ILanuchServerPicker>& serverSelectionPanel() const { return serverSelectionPanel_; }
    const std::shared_ptr<engine::Font>& loadedFont() const { return loadedFont_; }

    // Download queue (DownAssetLocalSave); none outside it.
    void SetDownloadAsset(std::shared_ptr<ILanuchDownloadStatus> downloadAsset) {
        downloadAsset_ = std::move(downloadAsset);
    }
    const std::shared_ptr<ILanuchDownloadStatus>& downloadAsset() const { return downloadAsset_; }

    // What the screen shows.
    const std::string& statusText() const { return statusText_; }
    const std::string& percentText() const { return percentText_; }
    const std::string& tipText() const { return tipText_; }
    const std::string& taskTipText() const { return taskTipText_; }
    const std::string& dialogText() const { return dialogText_; }
    bool dialogVisible() const { return dialogVisible_; }
    float barWidth() const { return barWidth_; }
    float maxWidth() const { return maxWidth_; }
    float targetSizeX() const { return targetSizeX_; }

    // Widgets; each may be missing (a template without it), then only the text above changes.
    const std::shared_ptr<engine::RectTransform>& imgLoading() const { return imgLoading_; }
    const std::shared_ptr<engine::GameObject>& dialogBoxObj() const { return dialogBoxObj_; }
    const std::shared_ptr<engine::GameObject>& btnSure() const { return btnSure_; }

    // Width of the bar when the template has no bar to measure.
    static constexpr float kDefaultBarWidth = 1000.0f;

protected:
    void OnGUI() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void AddTask();
    void Enqueue(LanuchTaskEnum kind);
    void RunHandler(LanuchTaskEnum kind);
    void UpdateTask();
    void TaskReport(LanuchTaskEnum kind);
    void LoginEnd();
    void UpdateRenderTxt();
    void RenderTxt();
    void RenderTaskTip();
    void UpdateTipTxt();
    void UpdateImageLoading();
    // Widget side: the texts and state above are kept whether or not the template has the widget.
    float MeasureBarWidth() const;
    void SetBarWidth(float width);
    void SetText(const std::shared_ptr<engine::Text>& widget, std::string& field, std::string value);
    void ShowDialog(bool visible);
    void HookDialogButton(bool hook);
    std::shared_ptr<engine::Font> FontOfTip() const;

    LaunchServices services_;
    std::shared_ptr<engine::RectTransform> imgLoading_;
    std::shared_ptr<engine::Text> txtLoading_;
    std::shared_ptr<engine::Text> txtLoadingPercent_;
    std::shared_ptr<engine::Text> txtTip_;
    std::shared_ptr<engine::Text> txtTaskTip_;
    std::shared_ptr<engine::GameObject> dialogBoxObj_;
    std::shared_ptr<engine::Text> txtDialogBoxInfo_;
    std::shared_ptr<engine::GameObject> btnSure_;

    std::deque<std::shared_ptr<Task>> tasks_;
    std::shared_ptr<Task> currentTask_;
    int maxTaskCount_ = 0;
    LanuchErrorEnum lastErrorType_ = LanuchErrorEnum::None;
    LifecycleAction lifecycleAction_ = LifecycleAction::RestartGame;
    std::string loadShowName_;
    float maxWidth_ = 0.0f;
    float targetSizeX_ = 0.0f;
    float barWidth_ = 0.0f;
    float updateRenderTxtTime_ = 0.0f;
    std::function<void()> onComponent_;
    std::shared_ptr<ILanuchServerPicker> serverSelectionPanel_;
    bool waitingForServerSelection_ = false;
    std::shared_ptr<engine::Font> loadedFont_;
    std::shared_ptr<ILanuchDownloadStatus> downloadAsset_;
    Progress progress_;

    std::string statusText_;
    std::string percentText_;
    std::string tipText_;
    std::string taskTipText_;
    std::string dialogText_;
    bool dialogVisible_ = false;
};

std::string_view to_string(GameLaunchInfo::LanuchTaskEnum kind);
std::string_view to_string(GameLaunchInfo::LanuchErrorEnum error);

}  // namespace zantrel
