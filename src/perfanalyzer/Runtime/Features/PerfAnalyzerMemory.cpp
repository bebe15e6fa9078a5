/*
 * Reads the memory figures from DeviceInfoManager at each period change, raises the running maxima
 * and hands the record to PerfAnalyzerFrame. The maxima and the pointer to the running instance
 * live in one static struct, so the getters work without an instance. The script heap arrives from
 * outside through SetLuaMemory and is held for the next record. Apart from the periods,
 * CheckMemoryData reads memory before and after an action and stores the differences.
 */
#include "Runtime/Features/PerfAnalyzerMemory.h"

#include <algorithm>
#include <exception>

#include "Debug.h"
#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"

namespace zantrel::perfanalyzer {
namespace {

struct MemoryStatics {
    PerfAnalyzerMemory* memory = nullptr;
    int totalPssMemory = 0;
    int maxUseMemory = -1;
    int maxUseManagedMemory = -1;
    int maxLuaMemory = -1;
    int diffMemory = -1;
    int maxJavaHeap = -1;
    int maxNativeHeap = -1;
    int maxWebTotalMemory = -1;
    int maxWebDynamicMemory = -1;
};

// Built on first use, so a call made during another file's static initialization finds it ready.
MemoryStatics& S() {
    static MemoryStatics statics;
    return statics;
}

// The first reading replaces -1 whatever its size, later ones only when larger: 300, 280, 320 ends
// at 320.
void Widen(int& maximum, int value) {
    if (maximum == -1 || maximum < value) maximum = value;
}

// An exception from the action is logged and goes no further, so OnCheckMemoryData still takes its
// second readings. An empty function is skipped, as calling it would throw.
void RunGuarded(const std::function<void()>& action) {
    if (!action) return;
    try {
        action();
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

bool PerfAnalyzerMemory::IsInit() { return S().memory != nullptr; }

void PerfAnalyzerMemory::SetLuaMemory(int value) {
    if (S().memory) S().memory->OnSetLuaMemory(value);
}

// The action has finished when this returns, and both branches treat its exceptions alike.
void PerfAnalyzerMemory::CheckMemoryData(const std::string& sign, const std::function<void()>& action) {
    if (S().memory) {
        S().memory->OnCheckMemoryData(sign, action);
    } else {
        RunGuarded(action);
    }
}

std::vector<MemoryFuncList> PerfAnalyzerMemory::FuncList() {
    return S().memory ? S().memory->funcList_ : std::vector<MemoryFuncList>{};
}

int PerfAnalyzerMemory::TotalPssMemory() { return S().totalPssMemory; }
int PerfAnalyzerMemory::MaxUseMemory() { return S().maxUseMemory; }
int PerfAnalyzerMemory::MaxUseManagedMemory() { return S().maxUseManagedMemory; }
int PerfAnalyzerMemory::MaxLuaMemory() { return S().maxLuaMemory; }
int PerfAnalyzerMemory::DiffMemory() { return S().diffMemory; }
int PerfAnalyzerMemory::MaxJavaHeap() { return S().maxJavaHeap; }
int PerfAnalyzerMemory::MaxNativeHeap() { return S().maxNativeHeap; }
int PerfAnalyzerMemory::MaxWebTotalMemory() { return S().maxWebTotalMemory; }
int PerfAnalyzerMemory::MaxWebDynamicMemory() { return S().maxWebDynamicMemory; }

void PerfAnalyzerMemory::OnInit() {
    S().memory = this;
    funcList_.reserve(50);
    // The figures are static and may hold an earlier instance's values, so they are reset here.
    OnReStart();
}

void PerfAnalyzerMemory::OnStart() {
    const std::int64_t t = DeviceInfoManager::GetMemoryInfoThrottleTime();
    // Reaches the report only if the key event feature is already running; otherwise the text is
    // dropped.
    if (t > 0) PerfAnalyzerKeyEventMessage::OnSetCustomLog("Graphics 内存获取延迟 :" + std::to_string(t));
}

void PerfAnalyzerMemory::OnReStart() {
    auto& s = S();
    s.maxUseMemory = s.maxUseManagedMemory = s.maxLuaMemory = s.diffMemory = -1;
    s.maxJavaHeap = s.maxNativeHeap = s.maxWebTotalMemory = s.maxWebDynamicMemory = -1;
    startMemory_ = -1;
    luaMemory_ = 0;
    funcList_.clear();
    // Gives TotalPssMemory a value before the first period closes. It is not the base for growth:
    // startMemory_ stays -1 until the next period reading.
    s.totalPssMemory = DeviceInfoManager::GetDeviceUseMemorySync();
}

void PerfAnalyzerMemory::OnClear() {
    OnReStart();
    if (S().memory == this) S().memory = nullptr;
}

void PerfAnalyzerMemory::OnUpdate(bool isChangeFrame) {
    if (!isChangeFrame) return;
    UpdateMaxUseTotleMemory();
    ChangeFrameData();
}

int PerfAnalyzerMemory::UpdateMaxUseTotleMemory() {
    const int a = DeviceInfoManager::GetDeviceUseMemory();
    S().totalPssMemory = a;
    Widen(S().maxUseMemory, a);
    if (startMemory_ == -1) startMemory_ = a;
    // Growth never goes below zero: from a start of 500, a reading of 620 gives 120 and one of 450
    // gives 0.
    S().diffMemory = std::max(a - startMemory_, 0);
    return a;
}

void PerfAnalyzerMemory::ChangeFrameData() {
    PerfAnalyzerProtoData::MemoryFrameData data;
    data.managedHeapSize = DeviceInfoManager::GetManagedHeapSizeLong();
    data.managedUsedSize = DeviceInfoManager::GetManagedUsedSizeLong();
    data.graphicsMemory = DeviceInfoManager::GetAllocatedMemoryForGraphicsDriver();
    data.totalAllocatedMemory = DeviceInfoManager::GetTotalAllocatedMemoryLong();
    data.totalReservedMemory = DeviceInfoManager::GetTotalReservedMemoryLong();
    data.frameDeviceMemory = UpdateMaxUseTotleMemory();
    data.nativeHeap = DeviceInfoManager::GetNativeHeap();
    data.javaHeap = DeviceInfoManager::GetJavaHeap();
    data.webDynamicMemory = DeviceInfoManager::GetWebDynamicMemory();
    data.webTotalMemor = DeviceInfoManager::GetWebTotalMemor();
    // The last pushed value is repeated in each record until a new one comes or the report
    // restarts.
    data.luaMemory = luaMemory_;
    // This maximum follows the managed heap's size, not the part in use.
    Widen(S().maxUseManagedMemory, data.managedHeapSize);
    Widen(S().maxNativeHeap, data.nativeHeap);
    Widen(S().maxJavaHeap, data.javaHeap);
    Widen(S().maxWebTotalMemory, data.webTotalMemor);
    Widen(S().maxWebDynamicMemory, data.webDynamicMemory);
    PerfAnalyzerFrame::SetMemoryFrameData(data);
}

// The maximum rises at once, so a peak between two period changes counts even though the record
// shows only the last value.
void PerfAnalyzerMemory::OnSetLuaMemory(int value) {
    luaMemory_ = value;
    S().maxLuaMemory = std::max(S().maxLuaMemory, value);
}

// The managed readings sit inside the device ones, closest to the action. A difference is negative
// when the action frees memory: 510 before and 498 after gives -12. The entry is added after the
// action, so a nested call is listed ahead of the one around it.
void PerfAnalyzerMemory::OnCheckMemoryData(const std::string& funcName, const std::function<void()>& action) {
    const int pss0 = DeviceInfoManager::GetDeviceUseMemorySync();
    const int managed0 = DeviceInfoManager::GetManagedUsedSizeLong();
    RunGuarded(action);
    const int managed1 = DeviceInfoManager::GetManagedUsedSizeLong();
    const int pss1 = DeviceInfoManager::GetDeviceUseMemorySync();
    MemoryFuncList entry{PerfAnalyzer::FrameIndex(), funcName, {}};
    entry.list.reserve(2);
    entry.list.push_back({"Pss", pss1 - pss0});
    entry.list.push_back({kManagedLabel, managed1 - managed0});
    funcList_.push_back(std::move(entry));
}

}  // namespace zantrel::perfanalyzer
