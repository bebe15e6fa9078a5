/*
 * Runs the console's state machine: the tabs and a tap on the title box end in OpenState, which
 * sets the information text and passes the new state to the pages, so that one at most is shown.
 * OnInit needs the references that Deserialize fills, since it hooks up the buttons and looks up
 * the page holders through them. From then on a per-frame update drives the pages and the drag of
 * the title box, while bus messages supply the frame and error figures. OnClear stops messages and
 * updates before it clears the pages.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/UIDebugConsole.h"

#include <exception>

#include "Debug.h"
#include "Format.h"
#include "GameObject.h"
#include "Input/Input.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/DeviceInfo/DeviceSystemInfo.h"
#include "Runtime/Host/UpdateRegister.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsoleUI.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsolePages.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Screen.h"
#include "SystemInfo.h"
#include "Time.h"
#include "UI/Button.h"
#include "UI/Image.h"
#include "UI/RectTransform.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

const char* to_string(UIDebugConsole::ShowState state) {
    switch (state) {
        case UIDebugConsole::ShowState::Hide:
            return "Hide";
        case UIDebugConsole::ShowState::Fps:
            return "Fps";
        case UIDebugConsole::ShowState::Self:
            return "Self";
        case UIDebugConsole::ShowState::Memory:
            return "Memory";
        case UIDebugConsole::ShowState::Render:
            return "Render";
        case UIDebugConsole::ShowState::Log:
            return "Log";
        case UIDebugConsole::ShowState::Network:
            return "Network";
        case UIDebugConsole::ShowState::SaveReport:
            return "SaveReport";
        case UIDebugConsole::ShowState::ClosePerfAnalyzer:
            return "ClosePerfAnalyzer";
        case UIDebugConsole::ShowState::Information:
            return "Information";
    }
    return "?";
}

// --- pages -------------------------------------------------------------------------------------

void UIDebugConsole::AbsConsole::Init(UIDebugConsole* debugConsole, const std::shared_ptr<ConsoleUI>& ui,
                                      ShowState state) {
    // The fields are filled before OnInit because pages read UI there. Enabled(false) comes last,
    // so a page starts hidden and its OnEnabled hook first runs after its set-up.
    parent = debugConsole;
    UI = ui;
    uiObj = ui ? ui->gameObject() : nullptr;
    state_ = state;
    OnInit();
    Enabled(false);
}

void UIDebugConsole::AbsConsole::Enabled(bool isTrue) {
    // The flag is set first because hooks read isEnabled(), as the fps page does before it creates
    // buttons. OnEnabled runs even when nothing changed: going from Memory to Log passes false to
    // the fps page again.
    isEnabled_ = isTrue;
    if (engine::IsAlive(uiObj) && uiObj->activeSelf() != isEnabled_) uiObj->SetActive(isEnabled_);
    OnEnabled(isEnabled_);
}

void UIDebugConsole::AbsConsole::Clear() {
    // OnClear runs while the references are still set, so a page can release what it reaches
    // through them.
    OnClear();
    parent = nullptr;
    UI.reset();
    uiObj.reset();
}

// --- set-up ------------------------------------------------------------------------------------

UIDebugConsole::~UIDebugConsole() { StopListening(); }

void UIDebugConsole::OnInit() {
    // Listeners and update are registered before the pages exist, which works because the page
    // loops then run over an empty list. DebugConsoleStart goes out last, so whoever answers it
    // meets a console with buttons and pages set up.
    MessageManager::AddListener(Msg::FpsData::kId, MessageManager::Listener(this, &UIDebugConsole::FpsDataCallBack));
    MessageManager::AddListener(Msg::DebugErrorLog::kId,
                                MessageManager::Listener(this, &UIDebugConsole::DebugErrorLogCallBack));
    listening_ = true;
    UpdateRegister::AddUpdate(UpdateDelegate(this, &UIDebugConsole::OnUpdate));
    if (engine::IsAlive(ConsoleBox)) ConsoleBox->SetActive(false);
    if (engine::IsAlive(BtnBoxObject)) BtnBoxObject->SetActive(false);
    if (BtnBoxShow && BtnBoxShow->gameObject()) BtnBoxShow->gameObject()->SetActive(true);
    InitBtn();
    AddFeature();
    OpenState(ShowState::Hide);
    Msg::DebugConsoleStart::Send();
}

void UIDebugConsole::InitBtn() {
    // Grey matches isRecord_, which starts false; OnBtnRecordClick switches between grey and
    // green.
    if (ImgRecord) ImgRecord->setColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    if (BtnOpen) BtnOpen->AddOnDownUp([this](bool isTrue) { BtnOpenDownEvent(isTrue); });
    if (BtnBoxShow) BtnBoxShow->AddOnClick([this] { OnBtnBoxShowClick(); });
    if (BtnRecord) BtnRecord->AddOnClick([this] { OnBtnRecordClick(); });
    if (BtnBoxClose) BtnBoxClose->AddOnClick([this] { OnBtnBoxCloseClick(); });
    if (BtnUpReport) BtnUpReport->AddOnClick([this] { OnBtnUpReportClick(); });
    if (BtnBoxCloseUI) BtnBoxCloseUI->AddOnClick([this] { OnBtnBoxCloseUIClick(); });
    if (BtnShot) BtnShot->AddOnClick([this] { OnBtnShotClick(); });
    // Null buttons are skipped, so a template may leave a tab out. The Fps state has no tab here;
    // it is reached by a tap on the floating button.
    const auto tab = [this](const std::shared_ptr<engine::Button>& button, ShowState state) {
        if (button) button->onClick().AddListener([this, state] { OpenState(state); });
    };
    tab(BtnSelf, ShowState::Self);
    tab(BtnMemory, ShowState::Memory);
    tab(BtnRender, ShowState::Render);
    tab(BtnLog, ShowState::Log);
    tab(BtnNetwork, ShowState::Network);
    tab(BtnSaveReport, ShowState::SaveReport);
    tab(BtnClose, ShowState::ClosePerfAnalyzer);
    tab(BtnInformation, ShowState::Information);
    if (BtnHideConsloe) {
        BtnHideConsloe->onClick().AddListener([this] {
            OpenState(ShowState::Hide);
            HideConsole();
            // Puts the title box back at the point BtnOpenDownEvent stored on release, before it
            // moved the box to its opened place.
            if (TitleBoxTran) TitleBoxTran->setPosition(btnOpenStartMovePoint_);
        });
    }
    if (BtnQuitConsloe) BtnQuitConsloe->onClick().AddListener([] { Msg::ClosePerfanalyzer::Send(); });
    if (BtnQuitConsloeUI) BtnQuitConsloeUI->onClick().AddListener([] { Msg::ClosePerfanalyzerUI::Send(); });
}

void UIDebugConsole::ClearBtn() {
    if (BtnOpen) BtnOpen->Clear();
    for (const auto& button : {BtnSelf, BtnMemory, BtnRender, BtnLog, BtnNetwork, BtnSaveReport, BtnClose,
                               BtnInformation, BtnHideConsloe, BtnQuitConsloe, BtnQuitConsloeUI}) {
        if (button) button->onClick().RemoveAllListeners();
    }
}

void UIDebugConsole::AddFeature() {
    AddFeature<LogConsole>(ShowState::Log);
    AddFeature<FpsConsole>(ShowState::Fps);
    AddFeature<MemoryConsole>(ShowState::Memory);
    AddFeature<NetworkConsole>(ShowState::Network);
    AddFeature<SaveReportConsole>(ShowState::SaveReport);
    AddFeature<SelfConsole>(ShowState::Self);
}

template <class T>
void UIDebugConsole::AddFeature(ShowState state) {
    // A page without a holder is left out: GetConsoleUI logs the error and the other pages still
    // load. The page joins features_ only after Init, so GetFeature cannot find it from inside its
    // own OnInit.
    const auto holder = GetConsoleUI(T::kClassName);
    if (!holder) return;
    auto page = std::make_shared<T>();
    page->Init(this, holder, state);
    features_.push_back(std::move(page));
}

std::shared_ptr<ConsoleUI> UIDebugConsole::GetConsoleUI(const std::string& name) const {
    for (const auto& holder : ConsoleUIList)
        if (holder && holder->Key() == name) return holder;
    engine::Debug::LogError(runtime::Format("缺少对应的 ConsoleUI {0}", name));
    return nullptr;
}

void UIDebugConsole::OnClear() {
    // Messages and updates stop first, so neither reaches the shell while its pages are being
    // cleared.
    StopListening();
    UpdateRegister::RemoveUpdate(UpdateDelegate(this, &UIDebugConsole::OnUpdate));
    ClearFeature();
    ClearBtn();
}

void UIDebugConsole::StopListening() {
    // OnClear and the destructor both call this, and the flag makes a second call do nothing. The
    // listeners are built from the same object and methods as in OnInit, so the two lists must be
    // kept in step.
    if (!listening_) return;
    listening_ = false;
    MessageManager::RemoveListener(Msg::FpsData::kId, MessageManager::Listener(this, &UIDebugConsole::FpsDataCallBack));
    MessageManager::RemoveListener(Msg::DebugErrorLog::kId,
                                   MessageManager::Listener(this, &UIDebugConsole::DebugErrorLogCallBack));
}

void UIDebugConsole::ClearFeature() {
    // Moving the list out leaves features_ empty while the pages clear, so code called from a page
    // finds no half-cleared ones. An exception from one page is logged and the rest are still
    // cleared.
    const auto pages = std::move(features_);
    features_.clear();
    for (const auto& page : pages) {
        try {
            page->Clear();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
    }
}

// --- per frame ---------------------------------------------------------------------------------

void UIDebugConsole::OnUpdate(float) {
    FeatureUpdate();
    BtnOpenMoveEvent();
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    // The timed refresh needs an active ConsoleBox and an unlocked text. ConsoleUpdate locks every
    // state but Hide, so a text such as the device information is built once per opening, not
    // twice a second.
    if (engine::IsAlive(ConsoleBox) && ConsoleBox->activeSelf() && !isLockUpdate_ &&
        now - delayTime_ >= kInfoRefreshSeconds) {
        ConsoleUpdate();
        delayTime_ = now;
    }
}

void UIDebugConsole::FeatureUpdate() {
    // Looping over a copy keeps the iterators valid and the pages alive if an Update changes
    // features_.
    const auto pages = features_;
    for (const auto& page : pages) page->Update();
}

void UIDebugConsole::BtnOpenMoveEvent() {
    if (!isBtnOpenDown_ || !TitleBoxTran) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    // The position is worked out from the values at the press, so rounding does not add up over
    // frames. Pressed at (100, 50) with the box at (200, 300), a pointer at (130, 40) puts the box
    // at (230, 290).
    TitleBoxTran->setPosition(btnOpenStartMovePoint_ + (pointer - btnOpenDownPoint_));
}

// --- pages and information ---------------------------------------------------------------------

void UIDebugConsole::OpenState(ShowState state) {
    if (state == showState_) return;
    // SelfState must run before showState_ changes, since it compares the old state with the new
    // one. The lock is lifted before ConsoleUpdate, which may set it again, and ShowFeature
    // follows the assignment because it passes showState_ to the pages.
    SelfState(state);
    ClosePerfAnalyzerState(state);
    isLockUpdate_ = false;
    showState_ = state;
    ConsoleUpdate();
    ShowFeature();
}

void UIDebugConsole::SelfState(ShowState state) {
    // Going from Fps to Self sends true, from Self to Log sends false, and from Fps to Log sends
    // nothing. OpenState has already ruled out Self to Self, which would send false.
    if (showState_ != ShowState::Self && state != ShowState::Self) return;
    Msg::SelfInfoEnabled::Send(showState_ != ShowState::Self);
}

void UIDebugConsole::ClosePerfAnalyzerState(ShowState state) {
    const bool show = state == ShowState::ClosePerfAnalyzer;
    if (engine::IsAlive(CloseBoxGameObj) && CloseBoxGameObj->activeSelf() != show) CloseBoxGameObj->SetActive(show);
}

void UIDebugConsole::ShowFeature() {
    const auto pages = features_;
    for (const auto& page : pages) page->Enabled(showState_);
}

void UIDebugConsole::ConsoleUpdate() {
    std::string text;
    // States with a page leave text empty, which wipes the information text behind the page. A new
    // state without a case would get the placeholder and stay unlocked.
    bool lock = true;
    switch (showState_) {
        case ShowState::Fps:
        case ShowState::Self:
        case ShowState::Memory:
        case ShowState::Log:
        case ShowState::Network:
        case ShowState::SaveReport:
            break;
        case ShowState::Render:
            text = RenderConsole();
            break;
        case ShowState::ClosePerfAnalyzer:
            text = ClosePerfAnalyzerConsole();
            break;
        case ShowState::Information:
            text = RenderInformation();
            break;
        default:
            text = "暂无";
            lock = false;
            break;
    }
    if (lock) isLockUpdate_ = true;
    if (TxtInfo) TxtInfo->setText(text);
}

std::string UIDebugConsole::RenderConsole() {
    return "目前 drawCalls、nbatches、vertices、triangles 只能在 Editor 环境才有\n"
           " 引擎 2020 版本后有开发 API 后续补充";
}

std::string UIDebugConsole::ClosePerfAnalyzerConsole() { return "【退出分析】完全退出 perf-analyzer 性能分析工具"; }

std::string UIDebugConsole::RenderInformation() {
    const auto resolution = engine::Screen::currentResolution();
    const auto b = [](bool v) { return std::string(v ? "True" : "False"); };
    using engine::SystemInfo;
    std::string text;
    text += "<color=#00ff11>基础信息  版本：" + DeviceInfoManager::GetVersion();
    text += "</color>\n  【设备模型】:" + DeviceSystemInfo::DeviceModel();
    text += "\n  【设备名称】:" + DeviceSystemInfo::DeviceName();
    text += "\n  【设备唯一标识符】:" + SystemInfo::deviceUniqueIdentifier();
    text += "\n  【设备等级】:" + DeviceInfoManager::GetDeviceLevelString();
    text += "\n  【设备分辨率】：" + std::to_string(resolution.width) + "X" + std::to_string(resolution.height);
    text += "\n  【系统内存（单位：MB）】：" + std::to_string(DeviceSystemInfo::SystemMemorySize());
    text += "\n  【是否支持 GPUInstancing】:" + b(SystemInfo::supportsInstancing());
    text += "\n\n<color=#00ff11>CPU 相关</color>\n  【操作系统】:" + DeviceSystemInfo::OperatingSystem();
    text += "\n  【CPU 核数】:" + std::to_string(DeviceSystemInfo::ProcessorCount());
    text += "\n  【CPU 频率】:" + std::to_string(DeviceSystemInfo::ProcessorFrequency());
    text += "\n\n<color=#00ff11>显卡相关</color>\n  【显卡ID】:" + std::to_string(SystemInfo::graphicsDeviceID());
    text += "\n  【显卡名称】:" + SystemInfo::graphicsDeviceName();
    text += "\n  【显卡类型】:" + SystemInfo::graphicsDeviceType();
    text += "\n  【显卡供应商】:" + SystemInfo::graphicsDeviceVendor();
    text += "\n  【显卡供应商ID】:" + std::to_string(SystemInfo::graphicsDeviceVendorID());
    text += "\n  【显卡版本号】:" + SystemInfo::graphicsDeviceVersion();
    text += "\n  【显存大小（单位：MB）】:" + std::to_string(SystemInfo::graphicsMemorySize());
    return text;
}

void UIDebugConsole::HideConsole() {
    // Leaves the title box where it is; the hide button's listener moves that itself.
    // OpenState(Hide) disables the pages, and sends SelfInfoEnabled with false if Self was open.
    if (engine::IsAlive(ConsoleBox)) ConsoleBox->SetActive(false);
    if (BtnBoxShow && BtnBoxShow->gameObject()) BtnBoxShow->gameObject()->SetActive(true);
    OpenState(ShowState::Hide);
}

// --- buttons -----------------------------------------------------------------------------------

void UIDebugConsole::BtnOpenDownEvent(bool isTrue) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (isTrue) {
        // The time is stored in every state, because a tap while the console is open also passes
        // the check on release and returns to the Fps page. A drag begins only in Hide, so the
        // opened box does not follow the pointer.
        btnOpenDownTime_ = now;
        if (showState_ != ShowState::Hide) return;
        btnOpenDownPoint_ = engine::Input::mousePosition();
        if (TitleBoxTran) btnOpenStartMovePoint_ = TitleBoxTran->position();
        isBtnOpenDown_ = true;
        return;
    }
    isBtnOpenDown_ = false;
    // Stored before the tap branch moves the box, so that hiding the console can bring it back
    // here.
    if (TitleBoxTran) btnOpenStartMovePoint_ = TitleBoxTran->position();
    // A press of 0.3 s or longer is a drag: the box stays where it was dropped. (The microsecond
    // keeps a press of exactly 0.3 s from reading as a shade shorter after the clock's subtraction.)
    if (now - btnOpenDownTime_ + 1e-6 >= kTapSeconds) return;
    // A press from 10.0 s to 10.2 s lasts 0.2 s and gets here as a tap. Both the quick-action box
    // and the button that toggles it are hidden; HideConsole shows only the button again, so the
    // box comes back folded.
    if (engine::IsAlive(ConsoleBox)) ConsoleBox->SetActive(true);
    if (BtnBoxShow && BtnBoxShow->gameObject()) BtnBoxShow->gameObject()->SetActive(false);
    if (engine::IsAlive(BtnBoxObject)) BtnBoxObject->SetActive(false);
    OpenState(ShowState::Fps);
    if (TitleBoxTran) TitleBoxTran->setAnchoredPosition(engine::Vector2(-420.0f, 195.0f));
}

void UIDebugConsole::OnBtnBoxShowClick() {
    if (engine::IsAlive(BtnBoxObject)) BtnBoxObject->SetActive(!BtnBoxObject->activeSelf());
}

void UIDebugConsole::OnBtnRecordClick() {
    // The flag flips first, so the first click turns the image green and sends ClearReport, and
    // the second turns it grey and sends SaveReport.
    isRecord_ = !isRecord_;
    if (isRecord_) {
        if (ImgRecord) ImgRecord->setColor(engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
        Msg::ClearReport::Send();
    } else {
        if (ImgRecord) ImgRecord->setColor(engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
        Msg::SaveReport::Send();
    }
}

void UIDebugConsole::OnBtnUpReportClick() { Msg::SaveReport::Send(); }
void UIDebugConsole::OnBtnBoxCloseUIClick() { Msg::ClosePerfanalyzerUI::Send(); }
void UIDebugConsole::OnBtnBoxCloseClick() { Msg::ClosePerfanalyzer::Send(); }
void UIDebugConsole::OnBtnShotClick() { Msg::ShotScene::Send(); }

// --- bus ---------------------------------------------------------------------------------------

void UIDebugConsole::FpsDataCallBack(const IAbsMessageDoc& message) {
    const auto& data = static_cast<const Msg::FpsData&>(message);
    if (!TxtOpen) return;
    // An error count of 2 gives "Error 2" in FF0000, a count of 0 gives "Error 0" in FFFFFF.
    TxtOpen->setText(runtime::Format("FPS {0}\nFrame {1}\n <color=#{2}>Error {3}</color>", data.fps, data.frameIndex,
                                     std::string(errorCount_ > 0 ? "FF0000" : "FFFFFF"), errorCount_));
}

void UIDebugConsole::DebugErrorLogCallBack(const IAbsMessageDoc& message) {
    // The value replaces the count instead of being added, and the title shows it with the next
    // FpsData message.
    errorCount_ = static_cast<const Msg::DebugErrorLog&>(message).value;
}

// --- template ----------------------------------------------------------------------------------

void UIDebugConsole::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    // The keys are the template's field names, the spelling "Consloe" included, so a key may
    // change only together with the template. The other methods test each reference before they
    // use it.
    ConsoleFields::ComponentList(fields, "ConsoleUIList", context, ConsoleUIList);
    ConsoleFields::Object(fields, "ConsoleBox", context, ConsoleBox);
    ConsoleFields::Component(fields, "BtnOpen", context, BtnOpen);
    ConsoleFields::Component(fields, "BtnRecord", context, BtnRecord);
    ConsoleFields::Component(fields, "BtnUpReport", context, BtnUpReport);
    ConsoleFields::Component(fields, "BtnBoxCloseUI", context, BtnBoxCloseUI);
    ConsoleFields::Component(fields, "BtnBoxClose", context, BtnBoxClose);
    ConsoleFields::Component(fields, "BtnBoxShow", context, BtnBoxShow);
    ConsoleFields::Component(fields, "BtnShot", context, BtnShot);
    ConsoleFields::Object(fields, "BtnBoxObject", context, BtnBoxObject);
    ConsoleFields::Component(fields, "BtnSelf", context, BtnSelf);
    ConsoleFields::Component(fields, "BtnMemory", context, BtnMemory);
    ConsoleFields::Component(fields, "BtnRender", context, BtnRender);
    ConsoleFields::Component(fields, "BtnLog", context, BtnLog);
    ConsoleFields::Component(fields, "BtnSaveReport", context, BtnSaveReport);
    ConsoleFields::Component(fields, "BtnClose", context, BtnClose);
    ConsoleFields::Component(fields, "BtnHideConsloe", context, BtnHideConsloe);
    ConsoleFields::Component(fields, "BtnQuitConsloe", context, BtnQuitConsloe);
    ConsoleFields::Component(fields, "BtnQuitConsloeUI", context, BtnQuitConsloeUI);
    ConsoleFields::Component(fields, "BtnNetwork", context, BtnNetwork);
    ConsoleFields::Component(fields, "BtnInformation", context, BtnInformation);
    ConsoleFields::Component(fields, "TxtOpen", context, TxtOpen);
    ConsoleFields::Component(fields, "TxtInfo", context, TxtInfo);
    ConsoleFields::Object(fields, "CloseBoxGameObj", context, CloseBoxGameObj);
    ConsoleFields::Component(fields, "TitleBoxTran", context, TitleBoxTran);
    ConsoleFields::Component(fields, "ImgRecord", context, ImgRecord);
}

}  // namespace zantrel::perfanalyzer
