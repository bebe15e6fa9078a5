#pragma once

#include <cstdint>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

namespace zantrel::perfanalyzer {

// Collections and managed-heap growth per period. A period's GC time is its longest frame
// when at least one collection happened in it, else 0. Main thread.
class PerfAnalyzerGCFrame : public AbsPerfAnalyzerFeature {
public:
    static bool IsInit();
    static std::uint16_t TimeGcCount();
    static std::uint16_t OnCountGC();
    static float AvgGCTime();              // s per collection
    static std::int32_t FrameHeapAlloc();  // KB per tick
    static float OnCountHeapAlloc();       // KB per second
    static std::int32_t AllGcCount();
    static std::int32_t AllHeapAlloc();
    static float AllGcTime();

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

    // The engine's readings; tests replace them.
    virtual std::uint8_t GetGenCollections();
    virtual float GetGenCollectionsTime();
    virtual float GetHeapAllocMemory();
    virtual int CollectionCountNow();
    virtual double TotalMemoryNow();

private:
    void ChangeFrameData();

    std::int32_t prevGen0Collections_ = 0;
    float prevGCTime_ = 0.0f;
    float prevTotalMemory_ = 0.0f;
    float gcTime_ = 0.0f;
    std::uint8_t gcCount_ = 0;
    std::uint16_t gcHeapAlloc_ = 0;
};

}  // namespace zantrel::perfanalyzer
