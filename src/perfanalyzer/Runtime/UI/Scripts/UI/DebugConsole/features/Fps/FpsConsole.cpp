/*
 * Shows frame-rate data and a set of buttons that are requested over the bus. Each FpsData message
 * feeds the chart and, while the page is shown, rewrites the text with the last GC count received.
 * Button requests go into customDataList_ at once, but their objects are made only while the page
 * is enabled, so RenderFpsCustomBtn runs both on a new request and from OnEnabled. An entry's
 * position in that list serves as its id for layout, clicks and renaming, so removing a single
 * entry would shift the ids after it.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Fps/FpsConsole.h"

#include <cmath>

#include "Debug.h"
#include "Format.h"
#include "GameObject.h"
#include "Content/Template.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChart.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Runtime/UI/Scripts/Utils/StringUtil.h"
#include "Transform.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

namespace {
const engine::Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const engine::Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
}  // namespace

void FpsConsoleUI::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "TxtInfo", context, TxtInfo);
    ConsoleFields::Component(fields, "DrawChart", context, DrawChart);
    ConsoleFields::Component(fields, "BtnCustom", context, BtnCustom);
}

FpsConsole::~FpsConsole() { StopListening(); }

void FpsConsole::OnInit() {
    customDataList_.reserve(kMaxCustomBtn);
    // The cast gives null if the holder is of another class; each use tests for that, and the page
    // then listens without showing anything.
    fpsUI_ = std::dynamic_pointer_cast<FpsConsoleUI>(UI);
    if (fpsUI_ && fpsUI_->DrawChart) fpsUI_->DrawChart->SetTitle({{"FPS", kGreen, std::nullopt}});
    // BtnCustom serves only as the template to copy, so it stays inactive and the copies are
    // activated instead.
    if (fpsUI_ && fpsUI_->BtnCustom && fpsUI_->BtnCustom->gameObject())
        fpsUI_->BtnCustom->gameObject()->SetActive(false);
    MessageManager::AddListener(Msg::FpsData::kId, MessageManager::Listener(this, &FpsConsole::FpsDataCallBack));
    MessageManager::AddListener(Msg::GCData::kId, MessageManager::Listener(this, &FpsConsole::GCDataCallBack));
    MessageManager::AddListener(Msg::FpsCustomBtn::kId,
                                MessageManager::Listener(this, &FpsConsole::FpsCustomBtnCallBack));
    MessageManager::AddListener(Msg::ChangeFpsCustomBtnName::kId,
                                MessageManager::Listener(this, &FpsConsole::ChangeFpsCustomBtnNameCallBack));
    listening_ = true;
}

void FpsConsole::StopListening() {
    // Both OnClear and the destructor get here; the flag lets the removals run once.
    if (!listening_) return;
    listening_ = false;
    MessageManager::RemoveListener(Msg::FpsData::kId, MessageManager::Listener(this, &FpsConsole::FpsDataCallBack));
    MessageManager::RemoveListener(Msg::GCData::kId, MessageManager::Listener(this, &FpsConsole::GCDataCallBack));
    MessageManager::RemoveListener(Msg::FpsCustomBtn::kId,
                                   MessageManager::Listener(this, &FpsConsole::FpsCustomBtnCallBack));
    MessageManager::RemoveListener(Msg::ChangeFpsCustomBtnName::kId,
                                   MessageManager::Listener(this, &FpsConsole::ChangeFpsCustomBtnNameCallBack));
}

std::string FpsConsole::FpsInfo(const IAbsMessageDoc& message, int gcCount) {
    const auto& data = static_cast<const Msg::FpsData&>(message);
    const std::string first = runtime::Format(
        "Jank：<color=#00ff11>{0}</color>, BigJank：<color=#00ff11>{1}</color>, 卡顿：<color=#00ff11>{2}</color>  "
        "GC次数：<color=#00ff11>{3}</color>",
        data.timeJankCount, data.timeBigJankCount, data.timeLagCount, gcCount);
    return StringUtil::Format("{0} \n[CPU 信息] 使用率：<color=#00ff11>{1}</color> / <color=#00ff11>{2}</color>", first,
                              StringUtil::ToString(DeviceInfoManager::GetAppCpuUsage()),
                              StringUtil::ToString(DeviceInfoManager::GetTotalCpuUsage()));
}

void FpsConsole::FpsDataCallBack(const IAbsMessageDoc& message) {
    const auto& data = static_cast<const Msg::FpsData&>(message);
    // The chart is fed even while the page is hidden, whereas the text, with its CPU queries, is
    // built only when it can be shown.
    if (fpsUI_ && fpsUI_->DrawChart) fpsUI_->DrawChart->RenderValue(0, data.fps, data.isError ? kRed : kGreen);
    if (!isEnabled() || !fpsUI_ || !fpsUI_->TxtInfo) return;
    fpsUI_->TxtInfo->setEnabled(false);
    fpsUI_->TxtInfo->setText(FpsInfo(message, gcCount_));
    fpsUI_->TxtInfo->setEnabled(true);
}

void FpsConsole::GCDataCallBack(const IAbsMessageDoc& message) {
    gcCount_ = static_cast<const Msg::GCData&>(message).gcCount;
}

void FpsConsole::FpsCustomBtnCallBack(const IAbsMessageDoc& message) {
    // A request past the limit is logged and dropped, so the list never outgrows the space
    // reserved in OnInit.
    if (static_cast<int>(customDataList_.size()) >= kMaxCustomBtn) {
        engine::Debug::LogError(runtime::Format("自定义按钮超出可显示的最大数量：{0}", kMaxCustomBtn));
        return;
    }
    const auto& record = static_cast<const Msg::FpsCustomBtn&>(message);
    customDataList_.push_back({record.name, 0, record.callBack, nullptr});
    RenderFpsCustomBtn();
}

void FpsConsole::RenderFpsCustomBtn() {
    if (!isEnabled() || !fpsUI_ || !fpsUI_->BtnCustom) return;
    const auto templateObject = fpsUI_->BtnCustom->gameObject();
    if (!engine::IsAlive(templateObject)) return;
    // Half the limit, rounded up, fits all buttons into two rows: a limit of 9 would give 5 per
    // row.
    const int perRow = static_cast<int>(std::ceil(kMaxCustomBtn * 0.5));
    for (std::size_t i = 0; i < customDataList_.size(); ++i) {
        auto& entry = customDataList_[i];
        // Entries with a button are skipped, so repeated calls add no second copy; one that got no
        // button keeps btn null and is tried again next time.
        if (entry.btn) continue;
        const auto copy = engine::Template::Copy(templateObject, templateObject->transform()->parent());
        const auto btn = copy ? copy->GetComponent<BtnComponent>() : nullptr;
        if (!btn) continue;
        const int index = static_cast<int>(i);
        entry.id = index;
        btn->Init();
        btn->SetName(entry.name);
        // Index 0 lands at (-435, 40), index 1 at (-325, 40), and the first of the second row at
        // (-435, -35).
        copy->transform()->setLocalPosition(engine::Vector3(static_cast<float>((index % perRow) * 110 - 435),
                                                            static_cast<float>((index / perRow) * -75 + 40), 0.0f));
        copy->transform()->setLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
        copy->SetActive(true);
        // The index is captured rather than a reference to the entry, which would dangle once the
        // list is cleared; OnCustomBtnClick checks it against the current size.
        btn->AddOnClick([this, index] { OnCustomBtnClick(index); });
        entry.btn = btn;
    }
}

void FpsConsole::OnCustomBtnClick(int index) {
    if (index < 0 || index >= static_cast<int>(customDataList_.size())) return;
    // Copied because a SetTag listener or the callback might change the list, which could
    // invalidate a reference.
    const auto entry = customDataList_[static_cast<std::size_t>(index)];
    Msg::SetTag::Send(entry.name);
    if (entry.callBack) entry.callBack(index);
}

void FpsConsole::ChangeFpsCustomBtnNameCallBack(const IAbsMessageDoc& message) {
    const auto& record = static_cast<const Msg::ChangeFpsCustomBtnName&>(message);
    // An id that names no registered entry (negative, or past the last one) is refused too.
    if (record.btnId < 0 || record.btnId >= static_cast<int>(customDataList_.size())) {
        engine::Debug::LogError(runtime::Format("没有这个 btn ID：{0}", record.btnId));
        return;
    }
    auto& entry = customDataList_[static_cast<std::size_t>(record.btnId)];
    // An entry requested while the page is hidden has no button yet; renaming it is refused and
    // the stored name stays.
    if (!entry.btn) {
        engine::Debug::LogError(runtime::Format("这个 ID 的按钮尚未创建 ID：{0}", record.btnId));
        return;
    }
    entry.btn->SetName(record.name);
    entry.name = record.name;
}

void FpsConsole::OnEnabled(bool isTrue) {
    if (fpsUI_ && fpsUI_->DrawChart) fpsUI_->DrawChart->SetEnabled(isTrue);
    // With false this returns at once, because AbsConsole::Enabled has already cleared the flag;
    // with true it creates the buttons requested meanwhile.
    RenderFpsCustomBtn();
}

void FpsConsole::ClearFpsCustomBtn() {
    for (auto& entry : customDataList_) {
        if (!entry.btn) continue;
        entry.btn->Clear();
        if (engine::IsAlive(entry.btn->gameObject())) engine::Object::Destroy(entry.btn->gameObject());
        entry.btn.reset();
    }
    customDataList_.clear();
}

void FpsConsole::OnClear() {
    // The chart is reached only through fpsUI_, so it is cleared before that is released; the
    // buttons are held by their entries and can go afterwards.
    if (fpsUI_ && fpsUI_->DrawChart) fpsUI_->DrawChart->Clear();
    fpsUI_.reset();
    ClearFpsCustomBtn();
    StopListening();
}

}  // namespace zantrel::perfanalyzer
