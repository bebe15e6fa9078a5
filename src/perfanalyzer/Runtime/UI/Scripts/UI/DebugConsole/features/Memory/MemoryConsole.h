#pragma once

#include <memory>
#include <vector>

#include "Color.h"
#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsoleUI.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/UIDebugConsole.h"

namespace engine {
class Text;
}

namespace zantrel::perfanalyzer {

class BtnCheck;
class BtnComponent;
class DrawChart;

// The memory page's holder. Template fields: TxtInfo, BtnAppMemory, BtnEngineMemory,
// BtnManagedMemory, BtnGFXMemory, MemoryDrawChart, HeapAllocDrawChart, BtnUnload, BtnGC.
class MemoryConsoleUI final : public ConsoleUI {
public:
    std::shared_ptr<engine::Text> TxtInfo;
    std::shared_ptr<BtnCheck> BtnAppMemory;
    std::shared_ptr<BtnCheck> BtnEngineMemory;
    std::shared_ptr<BtnCheck> BtnManagedMemory;
    std::shared_ptr<BtnCheck> BtnGFXMemory;
    std::shared_ptr<DrawChart> MemoryDrawChart;
    std::shared_ptr<DrawChart> HeapAllocDrawChart;
    std::shared_ptr<BtnComponent> BtnUnload;
    std::shared_ptr<BtnComponent> BtnGC;

    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;
};

// The memory page: total, used and managed memory and the heap allocation as text, one of four
// memory views as a chart (each view keeps its own history), the allocation of each period as a
// second chart, and buttons that release unused assets and collect garbage.
class MemoryConsole final : public UIDebugConsole::AbsConsole {
public:
    static constexpr const char* kClassName = "MemoryConsole";

    enum class MemoryState {
        App = 0,
        Engine = 1,
        ReservedEngine = 2,
        ManagedUsed = 3,
        ManagedHeap = 4,
        GFX = 5,
        HeapAlloc = 6
    };
    enum class MemoryShowState { Empty = 0, App = 1, Engine = 2, Managed = 3, GFX = 4 };

    ~MemoryConsole() override;

    static engine::Color GetColor(int state);
    void ShowState(MemoryShowState state);
    MemoryShowState showState() const { return showState_; }
    // The per-frame allocation in KB since the report began; 0 before the report's first period.
    static float FrameHeapAlloc(float allHeapAllocMB, float avgFps, int frameIndex);

    const std::vector<int>& appMemoryList() const { return appMemoryList_; }
    const std::vector<int>& managedUsedList() const { return managedUsedList_; }
    float allHeapAlloc() const { return allHeapAlloc_; }

protected:
    void OnInit() override;
    void OnClear() override;
    void OnEnabled(bool isTrue) override;

private:
    void AddBtnEvent();
    void ClearBtnEvent();
    void InitList();
    void RemoveList();
    std::shared_ptr<BtnCheck> GetBtnCheck(MemoryShowState state) const;
    void HeapAllocDataCallBack(const IAbsMessageDoc& message);
    void RenderMemoryInfo();
    void FpsDataCallBack(const IAbsMessageDoc& message);
    void Append(std::vector<int>& list, int value, MemoryShowState view, int series);
    void CheckListLimit(std::vector<int>& list) const;
    void StopListening();

    std::vector<int> appMemoryList_;
    std::vector<int> engineMemoryList_;
    std::vector<int> reservedEngineMemoryList_;
    std::vector<int> managedUsedList_;
    std::vector<int> managedHeapList_;
    std::vector<int> gfxList_;
    std::size_t listCapacity_ = 0;
    std::shared_ptr<MemoryConsoleUI> memoryUI_;
    MemoryShowState showState_ = MemoryShowState::Empty;
    int appMemory_ = 0;
    int managedUsedSize_ = 0;
    int managedHeapSize_ = 0;
    int frameIndex_ = 0;
    float heapAlloc_ = 0.0f;
    float allHeapAlloc_ = 0.0f;
    float frameHeapAlloc_ = 0.0f;
    float avgFps_ = 0.0f;
    std::shared_ptr<BtnCheck> nowShowCheck_;
    bool listening_ = false;
};

}  // namespace zantrel::perfanalyzer
