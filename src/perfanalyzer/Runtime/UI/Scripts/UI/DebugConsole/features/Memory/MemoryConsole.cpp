/*
 * Records memory figures over time and shows them as text and charts. Each heap allocation message
 * drives one step: RenderMemoryInfo reads fresh figures, and Append adds them to the history lists
 * and, for the view on show, to the chart. ShowState switches views by handing the chart the
 * stored lists, so a view opens with values gathered while another was showing. Frame-rate
 * messages draw nothing but supply the frame count for the average allocation per frame. OnInit
 * subscribes to both messages, and OnClear or the destructor must unsubscribe.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Memory/MemoryConsole.h"

#include "Content/Resources.h"
#include "Format.h"
#include "GameObject.h"
#include "Profiler.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnCheck.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChart.h"
#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Runtime/UI/Scripts/Utils/StringUtil.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

using Msg = Message_DebugConsole;

namespace {
// Equals 255, 116, 0 in bytes (116 / 255 = 0.4549). It is shared so that GetColor and the
// allocation chart's title agree.
const engine::Color kOrange(1.0f, 0.45490196f, 0.0f, 1.0f);
}

void MemoryConsoleUI::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "TxtInfo", context, TxtInfo);
    ConsoleFields::Component(fields, "BtnAppMemory", context, BtnAppMemory);
    ConsoleFields::Component(fields, "BtnEngineMemory", context, BtnEngineMemory);
    ConsoleFields::Component(fields, "BtnManagedMemory", context, BtnManagedMemory);
    ConsoleFields::Component(fields, "BtnGFXMemory", context, BtnGFXMemory);
    ConsoleFields::Component(fields, "MemoryDrawChart", context, MemoryDrawChart);
    ConsoleFields::Component(fields, "HeapAllocDrawChart", context, HeapAllocDrawChart);
    ConsoleFields::Component(fields, "BtnUnload", context, BtnUnload);
    ConsoleFields::Component(fields, "BtnGC", context, BtnGC);
}

// Takes a plain int, so a number outside MemoryState can arrive; it falls past the switch and
// gives white.
engine::Color MemoryConsole::GetColor(int state) {
    switch (static_cast<MemoryState>(state)) {
        case MemoryState::App:
            return {0.0f, 1.0f, 0.0f, 1.0f};
        case MemoryState::Engine:
            return {0.0f, 1.0f, 1.0f, 1.0f};
        case MemoryState::ReservedEngine:
            return {0.0f, 0.0f, 1.0f, 1.0f};
        case MemoryState::ManagedUsed:
            return {1.0f, 0.0f, 0.0f, 1.0f};
        case MemoryState::ManagedHeap:
            return {1.0f, 0.0f, 1.0f, 1.0f};
        case MemoryState::GFX:
            return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
        case MemoryState::HeapAlloc:
            return kOrange;
    }
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

MemoryConsole::~MemoryConsole() { StopListening(); }

void MemoryConsole::OnInit() {
    // Without a matching holder nothing is subscribed, and the methods below that test memoryUI_
    // return early.
    memoryUI_ = std::dynamic_pointer_cast<MemoryConsoleUI>(UI);
    if (!memoryUI_) return;
    if (memoryUI_->MemoryDrawChart) memoryUI_->MemoryDrawChart->Init();
    if (memoryUI_->HeapAllocDrawChart)
        memoryUI_->HeapAllocDrawChart->SetTitle({{"HeapAlloc(KB)", kOrange, std::nullopt}});
    // The lists must be ready before the messages are subscribed and before ShowState passes one
    // of them to the chart.
    InitList();
    AddBtnEvent();
    MessageManager::AddListener(Msg::HeapAllocData::kId,
                                MessageManager::Listener(this, &MemoryConsole::HeapAllocDataCallBack));
    MessageManager::AddListener(Msg::FpsData::kId, MessageManager::Listener(this, &MemoryConsole::FpsDataCallBack));
    listening_ = true;
    ShowState(MemoryShowState::App);
}

// The flag makes a second call harmless, as when the destructor runs after OnClear.
void MemoryConsole::StopListening() {
    if (!listening_) return;
    listening_ = false;
    MessageManager::RemoveListener(Msg::HeapAllocData::kId,
                                   MessageManager::Listener(this, &MemoryConsole::HeapAllocDataCallBack));
    MessageManager::RemoveListener(Msg::FpsData::kId, MessageManager::Listener(this, &MemoryConsole::FpsDataCallBack));
}

void MemoryConsole::InitList() {
    // The length of the histories follows the allocation chart's maximum count. Without that chart
    // it is 0, and CheckListLimit then leaves each list with just its latest value.
    listCapacity_ =
        memoryUI_->HeapAllocDrawChart ? static_cast<std::size_t>(memoryUI_->HeapAllocDrawChart->GetMaxCount()) : 0;
    for (auto* list : {&appMemoryList_, &engineMemoryList_, &reservedEngineMemoryList_, &managedUsedList_,
                       &managedHeapList_, &gfxList_}) {
        list->clear();
        list->reserve(listCapacity_);
    }
}

void MemoryConsole::RemoveList() {
    for (auto* list : {&appMemoryList_, &engineMemoryList_, &reservedEngineMemoryList_, &managedUsedList_,
                       &managedHeapList_, &gfxList_}) {
        list->clear();
        // Clearing alone keeps the reserved buffer; this asks the vector to give it back.
        list->shrink_to_fit();
    }
}

void MemoryConsole::AddBtnEvent() {
    // Neither action redraws the page, so its effect on the figures shows with the next heap
    // message.
    if (memoryUI_->BtnUnload) memoryUI_->BtnUnload->AddOnClick([] { engine::Resources::UnloadUnusedAssets(); });
    if (memoryUI_->BtnGC) memoryUI_->BtnGC->AddOnClick([] { engine::Profiler::Collect(); });
    const auto bind = [this](const std::shared_ptr<BtnCheck>& check, MemoryShowState state) {
        if (check) check->AddClickCallBack([this, state] { ShowState(state); });
    };
    bind(memoryUI_->BtnAppMemory, MemoryShowState::App);
    bind(memoryUI_->BtnEngineMemory, MemoryShowState::Engine);
    bind(memoryUI_->BtnManagedMemory, MemoryShowState::Managed);
    bind(memoryUI_->BtnGFXMemory, MemoryShowState::GFX);
}

// Uses memoryUI_ unchecked, so OnClear calls it inside its own test and before releasing the
// holder.
void MemoryConsole::ClearBtnEvent() {
    for (const auto& check :
         {memoryUI_->BtnAppMemory, memoryUI_->BtnEngineMemory, memoryUI_->BtnManagedMemory, memoryUI_->BtnGFXMemory})
        if (check) check->Clear();
    if (memoryUI_->BtnUnload) memoryUI_->BtnUnload->Clear();
    if (memoryUI_->BtnGC) memoryUI_->BtnGC->Clear();
}

std::shared_ptr<BtnCheck> MemoryConsole::GetBtnCheck(MemoryShowState state) const {
    if (!memoryUI_) return nullptr;
    switch (state) {
        case MemoryShowState::App:
            return memoryUI_->BtnAppMemory;
        case MemoryShowState::Engine:
            return memoryUI_->BtnEngineMemory;
        case MemoryShowState::Managed:
            return memoryUI_->BtnManagedMemory;
        case MemoryShowState::GFX:
            return memoryUI_->BtnGFXMemory;
        case MemoryShowState::Empty:
            break;
    }
    return nullptr;
}

void MemoryConsole::ShowState(MemoryShowState state) {
    if (!memoryUI_) return;
    const auto& chart = memoryUI_->MemoryDrawChart;
    // The chart is rebuilt only on a change of view. Choosing the current view again just
    // refreshes the check marks below.
    if (state != showState_) {
        showState_ = state;
        if (chart) {
            chart->ResetChartList();
            using Title = DrawChart::TitleData;
            const auto c = [](MemoryState s) { return GetColor(static_cast<int>(s)); };
            switch (state) {
                case MemoryShowState::App:
                    chart->SetTitle({Title{"AppMemory(MB)", c(MemoryState::App), appMemoryList_}});
                    break;
                case MemoryShowState::Engine:
                    // The order of the titles fixes the series numbers that HeapAllocDataCallBack
                    // passes to Append: 0 for allocated, 1 for reserved. The managed pair follows
                    // the same rule, so both places must change together.
                    chart->SetTitle(
                        {Title{"TotalAllocated(MB)", c(MemoryState::Engine), engineMemoryList_},
                         Title{"TotalReserved(MB)", c(MemoryState::ReservedEngine), reservedEngineMemoryList_}});
                    break;
                case MemoryShowState::Managed:
                    chart->SetTitle({Title{"ManagedUsed(MB)", c(MemoryState::ManagedUsed), managedUsedList_},
                                     Title{"ManagedHeap(MB)", c(MemoryState::ManagedHeap), managedHeapList_}});
                    break;
                case MemoryShowState::GFX:
                    chart->SetTitle({Title{"GraphicsDriver", c(MemoryState::GFX), gfxList_}});
                    break;
                case MemoryShowState::Empty:
                    break;
            }
        }
    }
    const auto check = GetBtnCheck(showState_);
    if (check) check->SetCheckState(true);
    // The old button is unchecked only if it is a different one; otherwise a repeated click would
    // clear the mark just set.
    if (nowShowCheck_ && nowShowCheck_ != check) nowShowCheck_->SetCheckState(false);
    nowShowCheck_ = check;
}

void MemoryConsole::CheckListLimit(std::vector<int>& list) const {
    // Makes room before the push. With a capacity of 100, a list of 99 loses its oldest value and
    // returns to 99 after the push, so the reserved buffer does not have to grow.
    if (!list.empty() && list.size() + 1 >= listCapacity_) list.erase(list.begin());
}

// The history grows whichever view is shown, while the chart takes the value only when its own
// view is up; other views receive it from the list in ShowState.
void MemoryConsole::Append(std::vector<int>& list, int value, MemoryShowState view, int series) {
    CheckListLimit(list);
    list.push_back(value);
    if (showState_ == view && memoryUI_->MemoryDrawChart)
        memoryUI_->MemoryDrawChart->SetValue(series, static_cast<float>(value));
}

void MemoryConsole::HeapAllocDataCallBack(const IAbsMessageDoc& message) {
    if (!memoryUI_) return;
    const float value = static_cast<const Msg::HeapAllocData&>(message).heapAlloc;
    // The message value is in KB, as the chart title says, and the text shows MB: 512 becomes 0.5.
    // The running total is kept in MB too.
    heapAlloc_ = value / 1024.0f;
    allHeapAlloc_ += value / 1024.0f;
    // Must come before the appends, because it refreshes appMemory_, managedUsedSize_ and
    // managedHeapSize_, which they store.
    RenderMemoryInfo();
    Append(appMemoryList_, appMemory_, MemoryShowState::App, 0);
    Append(engineMemoryList_, DeviceInfoManager::GetTotalAllocatedMemoryLong(), MemoryShowState::Engine, 0);
    Append(reservedEngineMemoryList_, DeviceInfoManager::GetTotalReservedMemoryLong(), MemoryShowState::Engine, 1);
    Append(managedUsedList_, managedUsedSize_, MemoryShowState::Managed, 0);
    Append(managedHeapList_, managedHeapSize_, MemoryShowState::Managed, 1);
    Append(gfxList_, DeviceInfoManager::GetAllocatedMemoryForGraphicsDriver(), MemoryShowState::GFX, 0);
    // The chart gets the unconverted KB value, not heapAlloc_.
    if (memoryUI_->HeapAllocDrawChart) memoryUI_->HeapAllocDrawChart->SetValue(0, value);
}

float MemoryConsole::FrameHeapAlloc(float allHeapAllocMB, float avgFps, int frameIndex) {
    // Estimates the number of frames from the average rate, held in hundredths, and half a second
    // per index. With avgFps 6000 and index 20 that is 60 * 10 = 600 frames, so 30 MB gives 30 *
    // 1024 / 600 = 51.2 KB per frame.
    const float frames = (avgFps / 100.0f) * (static_cast<float>(frameIndex) * 0.5f);
    // Written as a negation so that NaN is caught along with zero and negative counts, and the
    // division is never reached with them.
    if (!(frames > 0.0f)) return 0.0f;
    return allHeapAllocMB * 1024.0f / frames;
}

void MemoryConsole::RenderMemoryInfo() {
    appMemory_ = DeviceInfoManager::GetDeviceUseMemory();
    managedUsedSize_ = DeviceInfoManager::GetManagedUsedSizeLong();
    managedHeapSize_ = DeviceInfoManager::GetManagedHeapSizeLong();
    // The three figures above are read even when the page is hidden, since the histories need
    // them; only the text is skipped.
    if (!isEnabled() || !memoryUI_ || !memoryUI_->TxtInfo) return;
    frameHeapAlloc_ = FrameHeapAlloc(allHeapAlloc_, avgFps_, frameIndex_);
    const std::string first =
        runtime::Format("总内存：<color=#00ff11>{0} GB</color>  当前使用内存: <color=#00ff11>{1} MB</color>  ",
                        DeviceInfoManager::GetDeviceTotalMemory() / 1024, appMemory_) +
        "托管堆内存：" + runtime::Format("<color=#00ff11>{0}/{1} MB</color>", managedUsedSize_, managedHeapSize_);
    const std::string text = StringUtil::Format(
        "{0}\n堆内存: <color=#00ff11>{1}/{2} MB</color>  平均每帧分配 heapAlloc <color=#00ff11>{3} KB</color>", first,
        StringUtil::ToString(heapAlloc_), StringUtil::ToString(allHeapAlloc_), StringUtil::ToString(frameHeapAlloc_));
    memoryUI_->TxtInfo->setEnabled(false);
    memoryUI_->TxtInfo->setText(text);
    memoryUI_->TxtInfo->setEnabled(true);
}

void MemoryConsole::FpsDataCallBack(const IAbsMessageDoc& message) {
    const auto& data = static_cast<const Msg::FpsData&>(message);
    // A lower index means that counting has started again, for example 120 followed by 1. The
    // total is reset with it, so that the average divides allocations and frames of the same run.
    if (data.frameIndex < frameIndex_) allHeapAlloc_ = 0.0f;
    frameIndex_ = data.frameIndex;
    avgFps_ = data.avgFps;
}

void MemoryConsole::OnEnabled(bool isTrue) {
    if (!memoryUI_) return;
    if (memoryUI_->MemoryDrawChart) memoryUI_->MemoryDrawChart->SetEnabled(isTrue);
    if (memoryUI_->HeapAllocDrawChart) memoryUI_->HeapAllocDrawChart->SetEnabled(isTrue);
    // The text is not updated while the page is disabled, so it is redrawn here instead of waiting
    // for the next heap message.
    if (isTrue) RenderMemoryInfo();
}

void MemoryConsole::OnClear() {
    // Unsubscribing comes first, so that no message refills the lists or reaches the charts during
    // the teardown. The holder goes last because the steps between still use it.
    StopListening();
    RemoveList();
    if (memoryUI_) {
        ClearBtnEvent();
        if (memoryUI_->MemoryDrawChart) memoryUI_->MemoryDrawChart->Clear();
        if (memoryUI_->HeapAllocDrawChart) memoryUI_->HeapAllocDrawChart->Clear();
    }
    nowShowCheck_.reset();
    memoryUI_.reset();
}

}  // namespace zantrel::perfanalyzer
