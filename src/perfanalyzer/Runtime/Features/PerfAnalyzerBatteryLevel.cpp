#include "Runtime/Features/PerfAnalyzerBatteryLevel.h"

#include <algorithm>
#include <cmath>

#include "Runtime/DeviceInfo/DeviceInfoManager.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "SystemInfo.h"
#include "Time.h"

namespace zantrel::perfanalyzer {
namespace {

struct BatteryStatics {
    PerfAnalyzerBatteryLevel* batteryLevel = nullptr;
    int minCpuTemperature = 0;
    int maxCpuTemperature = 0;
    int minBatteryTemperature = 0;
    int maxBatteryTemperature = 0;
};

BatteryStatics& S() {
    static BatteryStatics statics;
    return statics;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

}  // namespace

bool PerfAnalyzerBatteryLevel::IsInit() { return S().batteryLevel != nullptr; }

std::uint16_t PerfAnalyzerBatteryLevel::OnGetUseBatteryLevel() {
    return S().batteryLevel ? S().batteryLevel->GetUseBatteryLevel() : 0;
}

std::uint16_t PerfAnalyzerBatteryLevel::IntToUshort(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<std::uint16_t>(std::clamp(value, 0.0, 65535.0));
}

std::uint16_t PerfAnalyzerBatteryLevel::DiffCpuTemperature() {
    return IntToUshort(static_cast<double>(S().maxCpuTemperature) - S().minCpuTemperature);
}

std::uint16_t PerfAnalyzerBatteryLevel::DiffBatteryTemperature() {
    return IntToUshort(static_cast<double>(S().maxBatteryTemperature) - S().minBatteryTemperature);
}

std::uint16_t PerfAnalyzerBatteryLevel::GetUseBatteryLevel() const {
    if (level_ >= startLevel_) return 0;
    const double hours = std::max<int>(PerfAnalyzer::FrameIndex(), 2) * 0.5;
    return IntToUshort(std::trunc((startLevel_ - level_) / hours * 3600.0));
}

void PerfAnalyzerBatteryLevel::GetBatteryLevel() {
    if (isGetBatteryLevelError_) return;
    level_ = std::max(engine::SystemInfo::batteryLevel(), 0.0f) * 100.0f;
}

void PerfAnalyzerBatteryLevel::OnInit() {
    S().batteryLevel = this;
    OnReStart();
}

void PerfAnalyzerBatteryLevel::OnReStart() { InitBatteryLevel(); }

void PerfAnalyzerBatteryLevel::OnClear() {
    if (S().batteryLevel == this) S().batteryLevel = nullptr;
}

void PerfAnalyzerBatteryLevel::InitBatteryLevel() {
    isGetBatteryLevelError_ = false;
    GetBatteryLevel();
    batteryTemperature_ = DeviceInfoManager::GetBatteryTemperature();
    cpuTemperature_ = DeviceInfoManager::GetCpuTemperature();
    S().minBatteryTemperature = S().maxBatteryTemperature = batteryTemperature_;
    S().minCpuTemperature = S().maxCpuTemperature = cpuTemperature_;
    startLevel_ = level_;
    batteryLevelLimitTime_ = Now();
    index_ = 0;
}

void PerfAnalyzerBatteryLevel::GetHardwareData() {
    const double now = Now();
    if (now - batteryLevelLimitTime_ < kReadInterval) return;
    switch (index_) {
        case 0:
            GetBatteryLevel();
            break;
        case 1:
            batteryTemperature_ = DeviceInfoManager::GetBatteryTemperature();
            S().minBatteryTemperature = std::min(S().minBatteryTemperature, batteryTemperature_);
            S().maxBatteryTemperature = std::max(S().maxBatteryTemperature, batteryTemperature_);
            break;
        default:
            cpuTemperature_ = DeviceInfoManager::GetCpuTemperature();
            S().minCpuTemperature = std::min(S().minCpuTemperature, cpuTemperature_);
            S().maxCpuTemperature = std::max(S().maxCpuTemperature, cpuTemperature_);
            break;
    }
    index_ = index_ >= 2 ? 0 : index_ + 1;
    batteryLevelLimitTime_ = now;
}

void PerfAnalyzerBatteryLevel::OnUpdate(bool isChangeFrame) {
    GetHardwareData();
    if (!isChangeFrame) return;
    PerfAnalyzerProtoData::BatteryLevelFrameData data;
    data.batteryLevel = IntToUshort(std::floor(level_));
    data.cpuTemperature = IntToUshort(cpuTemperature_);
    data.batteryTemperature = IntToUshort(batteryTemperature_);
    PerfAnalyzerFrame::SetBatteryLevelFrameData(data);
}

}  // namespace zantrel::perfanalyzer
