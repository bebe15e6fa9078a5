#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

namespace zantrel::perfanalyzer {

struct MemoryData {
    std::string memoryType;
    std::int32_t value = 0;  // MB
};

// One memory log: what a tagged piece of game code changed.
struct MemoryFuncList {
    std::uint16_t frameId = 0;
    std::string funcName;
    std::vector<MemoryData> list;
};

// Eleven memory figures per period, the report's maxima (MB, -1 until first set) and the
// device-memory growth since the report start, the script heap the game pushes, and memory
// logs. Main thread.
class PerfAnalyzerMemory final : public AbsPerfAnalyzerFeature {
public:
    // The label of a memory log's managed-heap change, beside "Pss".
    static constexpr const char* kManagedLabel = "Managed";

    static bool IsInit();
    static void SetLuaMemory(int value);
    // Runs action in any case; measured only while the feature runs.
    static void CheckMemoryData(const std::string& sign, const std::function<void()>& action);
    static std::vector<MemoryFuncList> FuncList();

    static int TotalPssMemory();
    static int MaxUseMemory();
    static int MaxUseManagedMemory();
    static int MaxLuaMemory();
    static int DiffMemory();
    static int MaxJavaHeap();
    static int MaxNativeHeap();
    static int MaxWebTotalMemory();
    static int MaxWebDynamicMemory();

    void OnSetLuaMemory(int value);
    void OnCheckMemoryData(const std::string& funcName, const std::function<void()>& action);

protected:
    void OnInit() override;
    void OnStart() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    int UpdateMaxUseTotleMemory();
    void ChangeFrameData();

    std::vector<MemoryFuncList> funcList_;
    int startMemory_ = -1;
    int luaMemory_ = 0;
};

}  // namespace zantrel::perfanalyzer
