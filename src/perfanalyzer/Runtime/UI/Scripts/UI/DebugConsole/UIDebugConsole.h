/*
 * Ties one state, showState_, to the page objects held in features_. Each page gets its own
 * ShowState and its holder in Init, then receives the shell's current state through Enabled and
 * decides for itself whether to show; AbsConsole makes that comparison and leaves hooks to the
 * derived pages. References are filled by Deserialize, used from OnInit on, and worked with per
 * frame in OnUpdate until OnClear.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Content/ISerializableComponent.h"
#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/View/Base/UIBase.h"
#include "Vector3.h"

namespace engine {
// Names alone are enough, as the header holds these types only through shared_ptr; the widget
// headers are needed just where members are used.
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace zantrel::perfanalyzer {

class BtnComponent;
class ConsoleUI;

// The console's shell: the collapsed title box with its draggable floating button and quick
// actions, and the opened box with its tab bar, information text, exit panel and pages. It shows
// bus data and asks the runtime for actions only through the bus. Template fields: the references
// below. Main thread only.
class UIDebugConsole final : public UIBase, public engine::ISerializableComponent {
public:
    // Fps, Self, Memory, Log, Network and SaveReport have a page; Render and Information show text
    // only, and ClosePerfAnalyzer shows text and the exit panel.
    enum class ShowState {
        Hide = 0,
        Fps = 1,
        Self = 2,
        Memory = 3,
        Render = 4,
        Log = 5,
        Network = 6,
        SaveReport = 7,
        ClosePerfAnalyzer = 8,
        Information = 9,
    };

    // A console page.
    class IConsole {
    public:
        virtual ~IConsole() = default;
        virtual void Init(UIDebugConsole* debugConsole, const std::shared_ptr<ConsoleUI>& ui, ShowState state) = 0;
        virtual void Clear() = 0;
        virtual void Enabled(ShowState state) = 0;
        virtual void Update() = 0;
    };

    // Base of every page: shown exactly while the shell's state is the page's own.
    class AbsConsole : public IConsole {
    public:
        void Init(UIDebugConsole* debugConsole, const std::shared_ptr<ConsoleUI>& ui, ShowState state) override;
        void Clear() override;
        // A scoped enum does not convert to bool, so the two overloads cannot be mixed up. With
        // state_ at Log, Enabled(ShowState::Log) shows the page and any other state hides it.
        void Enabled(ShowState state) override { Enabled(state == state_); }
        void Update() override { OnUpdate(); }
        void Enabled(bool isTrue);

        bool isEnabled() const { return isEnabled_; }
        ShowState state() const { return state_; }

    protected:
        virtual void OnInit() {}
        virtual void OnClear() {}
        virtual void OnUpdate() {}
        virtual void OnEnabled(bool /*isTrue*/) {}

        // Raw and non-owning: set before OnInit and null again once OnClear has returned.
        UIDebugConsole* parent = nullptr;
        std::shared_ptr<ConsoleUI> UI;
        std::shared_ptr<engine::GameObject> uiObj;

    private:
        bool isEnabled_ = false;
        ShowState state_ = ShowState::Hide;
    };

    // As a float this is about 0.300000012 once widened to double; the microsecond added in the
    // comparison covers that excess too.
    static constexpr float kTapSeconds = 0.3f;
    static constexpr float kInfoRefreshSeconds = 0.5f;

    // Template references, in template order.
    std::vector<std::shared_ptr<ConsoleUI>> ConsoleUIList;
    std::shared_ptr<engine::GameObject> ConsoleBox;
    // Heard as press and release, not as a click, since the time between them tells a tap from a
    // drag.
    std::shared_ptr<BtnComponent> BtnOpen;
    std::shared_ptr<BtnComponent> BtnRecord;
    std::shared_ptr<BtnComponent> BtnUpReport;
    std::shared_ptr<BtnComponent> BtnBoxCloseUI;
    std::shared_ptr<BtnComponent> BtnBoxClose;
    std::shared_ptr<BtnComponent> BtnBoxShow;
    std::shared_ptr<BtnComponent> BtnShot;
    std::shared_ptr<engine::GameObject> BtnBoxObject;
    std::shared_ptr<engine::Button> BtnSelf;
    std::shared_ptr<engine::Button> BtnMemory;
    std::shared_ptr<engine::Button> BtnRender;
    std::shared_ptr<engine::Button> BtnLog;
    std::shared_ptr<engine::Button> BtnSaveReport;
    std::shared_ptr<engine::Button> BtnClose;
    std::shared_ptr<engine::Button> BtnHideConsloe;
    std::shared_ptr<engine::Button> BtnQuitConsloe;
    std::shared_ptr<engine::Button> BtnQuitConsloeUI;
    std::shared_ptr<engine::Button> BtnNetwork;
    std::shared_ptr<engine::Button> BtnInformation;
    std::shared_ptr<engine::Text> TxtOpen;
    std::shared_ptr<engine::Text> TxtInfo;
    std::shared_ptr<engine::GameObject> CloseBoxGameObj;
    std::shared_ptr<engine::RectTransform> TitleBoxTran;
    std::shared_ptr<engine::Image> ImgRecord;

    ~UIDebugConsole() override;

    ShowState showState() const { return showState_; }
    int errorCount() const { return errorCount_; }
    bool isRecord() const { return isRecord_; }
    bool isLockUpdate() const { return isLockUpdate_; }
    const std::vector<std::shared_ptr<IConsole>>& features() const { return features_; }
    // The page of that class, if it was created.
    template <class T>
    std::shared_ptr<T> GetFeature() const {
        // The first page whose class is T or derives from it; null when its holder was missing or
        // the pages have been cleared.
        for (const auto& f : features_)
            if (auto t = std::dynamic_pointer_cast<T>(f)) return t;
        return nullptr;
    }

    void OnUpdate(float deltaTime);
    void OpenState(ShowState state);
    void HideConsole();
    std::shared_ptr<ConsoleUI> GetConsoleUI(const std::string& name) const;

    void BtnOpenDownEvent(bool isTrue);
    void OnBtnBoxShowClick();
    void OnBtnRecordClick();
    void OnBtnUpReportClick();
    void OnBtnBoxCloseUIClick();
    void OnBtnBoxCloseClick();
    void OnBtnShotClick();

    static std::string RenderConsole();
    static std::string ClosePerfAnalyzerConsole();
    static std::string RenderInformation();

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

protected:
    void OnInit() override;
    void OnClear() override;

private:
    void AddFeature();
    template <class T>
    void AddFeature(ShowState state);
    void ShowFeature();
    void FeatureUpdate();
    void ClearFeature();
    void InitBtn();
    void ClearBtn();
    void SelfState(ShowState state);
    void ClosePerfAnalyzerState(ShowState state);
    void ConsoleUpdate();
    void BtnOpenMoveEvent();
    void FpsDataCallBack(const IAbsMessageDoc& message);
    void DebugErrorLogCallBack(const IAbsMessageDoc& message);
    void StopListening();

    ShowState showState_ = ShowState::Hide;
    std::vector<std::shared_ptr<IConsole>> features_;
    // Realtime seconds of the last refresh made by OnUpdate; the one made by OpenState does not
    // touch it.
    double delayTime_ = 0.0;
    int errorCount_ = 0;
    // Stops the timed refresh for texts that are complete after one build; OpenState lifts it for
    // each new state.
    bool isLockUpdate_ = false;
    bool isRecord_ = false;
    engine::Vector3 btnOpenDownPoint_{0.0f, 0.0f, 0.0f};
    // The box's position at the press during a drag; on release it becomes the place to return to
    // when the console is hidden.
    engine::Vector3 btnOpenStartMovePoint_{0.0f, 0.0f, 0.0f};
    double btnOpenDownTime_ = 0.0;  // realtime seconds, kept in double so a 0.3 s press is not read as shorter
    bool isBtnOpenDown_ = false;
    // True from OnInit until StopListening, so that the listeners are removed once.
    bool listening_ = false;
};

const char* to_string(UIDebugConsole::ShowState state);

}  // namespace zantrel::perfanalyzer
