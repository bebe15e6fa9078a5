#include "Runtime/Core/PerfAnalyzerFeatureCatalog.h"

#include <map>
#include <string>
#include <utility>

#include "Runtime/Features/PerfAnalyzerBatteryLevel.h"
#include "Runtime/Features/PerfAnalyzerCPU.h"
#include "Runtime/Features/PerfAnalyzerCrash.h"
#include "Runtime/Features/PerfAnalyzerCustomAreaTag.h"
#include "Runtime/Features/PerfAnalyzerCustomFrame.h"
#include "Runtime/Features/PerfAnalyzerCustomLabel.h"
#include "Runtime/Features/PerfAnalyzerGCFrame.h"
#include "Runtime/Features/PerfAnalyzerGFX.h"
#include "Runtime/Features/PerfAnalyzerGUI.h"
#include "Runtime/Features/PerfAnalyzerKeyEventMessage.h"
#include "Runtime/Features/PerfAnalyzerLog.h"
#include "Runtime/Features/PerfAnalyzerMemory.h"
#include "Runtime/Features/PerfAnalyzerModel.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"
#include "Runtime/Features/PerfAnalyzerPacketLossRate.h"
#include "Runtime/Features/PerfAnalyzerReportSign.h"
#include "Runtime/Features/PerfAnalyzerResourceCategory.h"
#include "Runtime/Features/PerfAnalyzerScreenShot.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"
#include "Runtime/LiveLink/PerfAnalyzerLiveLink.h"
#include "Runtime/Report/PerfAnalyzerSaveReport.h"
#include "Runtime/Report/PerfAnalyzerSerialize.h"
#include "Runtime/Report/PerfanalyzerPersistentDataSync.h"

namespace zantrel::perfanalyzer {
namespace {

using Makers = std::map<std::string, PerfAnalyzerFeatureCatalog::Maker, std::less<>>;

template <class T>
void Add(Makers& makers, const char* sign) {
    makers[sign] = [] { return std::make_shared<T>(); };
}

// The feature classes of this build add their makers here.
void RegisterBuiltInFeatures(Makers& makers) {
    Add<PerfAnalyzerSerialize>(makers, "PerfAnalyzerSerialize");
    Add<PerfAnalyzerFrame>(makers, "PerfAnalyzerFrame");
    Add<PerfAnalyzerSaveReport>(makers, "PerfAnalyzerSaveReport");
    Add<PerfanalyzerPersistentDataSync>(makers, "PerfanalyzerPersistentDataSync");
    Add<PerfAnalyzerCPU>(makers, "PerfAnalyzerCPU");
    Add<PerfAnalyzerGCFrame>(makers, "PerfAnalyzerGCFrame");
    Add<PerfAnalyzerMemory>(makers, "PerfAnalyzerMemory");
    Add<PerfAnalyzerKeyEventMessage>(makers, "PerfAnalyzerKeyEventMessage");
    Add<PerfAnalyzerBatteryLevel>(makers, "PerfAnalyzerBatteryLevel");
    Add<PerfAnalyzerGFX>(makers, "PerfAnalyzerGFX");
    Add<PerfAnalyzerModel>(makers, "PerfAnalyzerModel");
    Add<PerfAnalyzerGUI>(makers, "PerfAnalyzerGUI");
    Add<PerfAnalyzerNetwork>(makers, "PerfAnalyzerNetwork");
    Add<PerfAnalyzerPacketLossRate>(makers, "PerfAnalyzerPacketLossRate");
    Add<PerfAnalyzerCustomFrame>(makers, "PerfAnalyzerCustomFrame");
    Add<PerfAnalyzerCustomLabel>(makers, "PerfAnalyzerCustomLabel");
    Add<PerfAnalyzerReportSign>(makers, "PerfAnalyzerReportSign");
    Add<PerfAnalyzerLog>(makers, "PerfAnalyzerLog");
    Add<PerfAnalyzerCrash>(makers, "PerfAnalyzerCrash");
    Add<PerfAnalyzerLiveLink>(makers, "PerfAnalyzerLiveLink");
    Add<PerfAnalyzerScreenShot>(makers, "PerfAnalyzerScreenShot");
    Add<PerfAnalyzerCustomAreaTag>(makers, "PerfAnalyzerCustomAreaTag");
    Add<PerfAnalyzerResourceCategory>(makers, "PerfAnalyzerResourceCategory");
}

Makers& AllMakers() {
    static Makers makers = [] {
        Makers built;
        RegisterBuiltInFeatures(built);
        return built;
    }();
    return makers;
}

}  // namespace

const std::vector<PerfAnalyzerFeatureCatalog::Row>& PerfAnalyzerFeatureCatalog::Rows() {
    using C = Condition;
    static const std::vector<Row> rows = {
        {"PerfAnalyzerSerialize", 1, C::Always},
        {"PerfAnalyzerFrame", 2, C::Always},
        {"PerfAnalyzerSaveReport", 3, C::Always},
        {"PerfanalyzerPersistentDataSync", 23, C::MobilePlatform},
        {"PerfAnalyzerCPU", 5, C::Always},
        {"PerfAnalyzerGCFrame", 6, C::Always},
        {"PerfAnalyzerMemory", 7, C::Always},
        {"PerfAnalyzerKeyEventMessage", 8, C::Always},
        {"PerfAnalyzerCustomFrame", 9, C::Always},
        {"PerfAnalyzerBatteryLevel", 10, C::Always},
        {"PerfAnalyzerGFX", 11, C::Always},
        {"PerfAnalyzerModel", 12, C::Always},
        {"PerfAnalyzerReportSign", 13, C::Always},
        {"PerfAnalyzerLog", 14, C::Always},
        {"PerfAnalyzerCrash", 15, C::Always},
        {"PerfAnalyzerGUI", 16, C::Always},
        {"PerfAnalyzerResourceCategory", 17, C::Always},
        {"PerfAnalyzerCustomLabel", 18, C::Always},
        {"PerfAnalyzerCustomAreaTag", 19, C::Always},
        {"PerfAnalyzerNetwork", 21, C::Always},
        {"PerfAnalyzerPacketLossRate", 22, C::Always},
        {"PerfAnalyzerScreenShot", 24, C::AsyncGPUReadback},
        {"PerfAnalyzerLiveLink", 20, C::DebugConsole},
    };
    return rows;
}

bool PerfAnalyzerFeatureCatalog::Register(std::string_view sign, Maker maker) {
    for (const auto& row : Rows()) {
        if (sign == row.sign) {
            AllMakers()[std::string(sign)] = std::move(maker);
            return true;
        }
    }
    return false;
}

void PerfAnalyzerFeatureCatalog::Unregister(std::string_view sign) {
    auto found = AllMakers().find(sign);
    if (found != AllMakers().end()) AllMakers().erase(found);
}

PerfAnalyzerFeatureCatalog::Maker PerfAnalyzerFeatureCatalog::Find(std::string_view sign) {
    auto found = AllMakers().find(sign);
    return found == AllMakers().end() ? Maker{} : found->second;
}

void PerfAnalyzerFeatureCatalog::Reset() {
    AllMakers().clear();
    RegisterBuiltInFeatures(AllMakers());
}

}  // namespace zantrel::perfanalyzer
