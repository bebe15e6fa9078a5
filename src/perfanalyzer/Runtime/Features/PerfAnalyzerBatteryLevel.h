#pragma once

#include <cstdint>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

namespace zantrel::perfanalyzer {

// Battery level and battery and CPU temperatures: one reading every 3 s, in turn, so each is
// refreshed every 9 s; every record carries the latest values. Main thread.
class PerfAnalyzerBatteryLevel final : public AbsPerfAnalyzerFeature {
public:
    static constexpr double kReadInterval = 3.0;

    static bool IsInit();
    // Drop in percent per hour over the report; 0 unless running.
    static std::uint16_t OnGetUseBatteryLevel();
    static std::uint16_t DiffCpuTemperature();
    static std::uint16_t DiffBatteryTemperature();
    static std::uint16_t IntToUshort(double value);

    std::uint16_t GetUseBatteryLevel() const;
    void GetBatteryLevel();
    float level() const { return level_; }
    int index() const { return index_; }

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    void InitBatteryLevel();
    void GetHardwareData();

    double batteryLevelLimitTime_ = 0.0;
    float level_ = 0.0f;
    float startLevel_ = 0.0f;
    int cpuTemperature_ = 0;
    int batteryTemperature_ = 0;
    int index_ = 0;
    bool isGetBatteryLevelError_ = false;
};

}  // namespace zantrel::perfanalyzer
