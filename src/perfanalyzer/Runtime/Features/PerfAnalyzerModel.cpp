/*
 * Keeps the largest reading of each known marker while a period is open, then turns it into
 * milliseconds, updates the averages and over-budget counts, and passes the record to
 * PerfAnalyzerFrame. OnStart builds the marker list, whose entries tie a name to a hash for the
 * running maxima and to a field index for the record and the sums. Measuring depends on isEnabled,
 * which OnInit must set before OnStart reads it. Other builds still send a record each period,
 * without readings.
 */
#include "Runtime/Features/PerfAnalyzerModel.h"

#include <algorithm>

#include "ProfilerStats.h"
#include "Runtime/Core/PerfAnalyzerConvert.h"
#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Runtime/Frame/PerfAnalyzerFrame.h"

namespace zantrel::perfanalyzer {
namespace {

using Model = PerfAnalyzerProtoData::ModelData;

// sums and counts are indexed by position in Model::FieldNames, not in recorderEntryList_, which
// leaves out markers the engine lacks.
struct ModelStatics {
    PerfAnalyzerModel* modelLevel = nullptr;
    std::array<std::int64_t, Model::kCount> sums{};
    std::array<std::int64_t, Model::kCount> counts{};
    std::uint16_t errorBehaviourUpdateTime = 0;
    std::uint16_t errorLateBehaviourUpdate = 0;
    std::uint16_t errorFixedBehaviourUpdate = 0;
};

ModelStatics& S() {
    static ModelStatics statics;
    return statics;
}

bool IsAveraged(int field) {
    const auto& names = Model::FieldNames();
    for (const char* averaged : PerfAnalyzerModel::AveragedFields()) {
        // Compares the characters; comparing the pointers could miss equal names.
        if (std::string_view(averaged) == names[static_cast<std::size_t>(field)]) return true;
    }
    return false;
}

void Raise(std::uint16_t& counter) {
    // Stops at 65535, where a plain increment would wrap to 0.
    if (counter < 0xFFFF) ++counter;
}

}  // namespace

// Each name must be spelled as in Model::FieldNames. A name without a match there is never summed,
// and CountTime gives 0 for it.
const std::array<const char*, 18>& PerfAnalyzerModel::AveragedFields() {
    static const std::array<const char*, 18> fields = {
        "cameraRender",
        "guiRepaint",
        "cullScriptable",
        "physicsProcessing",
        "physicsSimulate",
        "animatorsUpdate",
        "meshSkinningUpdate",
        "particleSystem",
        "uiRenderingUpdateBatches",
        "uiRenderingRenderOverlays",
        "canvasBuildBatch",
        "loadingReadObjectThreaded",
        "loadingUpdatePreloading",
        "logStringToConsole",
        "shaderCreateGpuProgram",
        "behaviourUpdate",
        "lateBehaviourUpdate",
        "fixedBehaviourUpdate",
    };
    return fields;
}

bool PerfAnalyzerModel::IsInit() { return S().modelLevel != nullptr; }

// A fresh record for each period, so no time from the last one carries over.
Model PerfAnalyzerModel::GetModel() {
    Model model;
    model.isEnabled = PerfAnalyzer::IsDevelopment();
    return model;
}

std::int32_t PerfAnalyzerModel::GetCountTime(std::int64_t sum, std::int64_t count) {
    // Also keeps a marker that was never above 0 from dividing by zero. The division drops the
    // fraction: 50 over 3 periods gives 16.
    if (sum <= 0 || count <= 0) return 0;
    return static_cast<std::int32_t>(sum / count);
}

std::int32_t PerfAnalyzerModel::CountTime(const std::string& field) {
    const int index = Model::IndexOf(field);
    if (index < 0) return 0;
    return GetCountTime(S().sums[static_cast<std::size_t>(index)], S().counts[static_cast<std::size_t>(index)]);
}

std::uint16_t PerfAnalyzerModel::ErrorBehaviourUpdateTime() { return S().errorBehaviourUpdateTime; }
std::uint16_t PerfAnalyzerModel::ErrorLateBehaviourUpdate() { return S().errorLateBehaviourUpdate; }
std::uint16_t PerfAnalyzerModel::ErrorFixedBehaviourUpdate() { return S().errorFixedBehaviourUpdate; }

void PerfAnalyzerModel::OnInit() {
    S().modelLevel = this;
    modelFrameData_ = GetModel();
}

void PerfAnalyzerModel::OnStart() {
    // A development build has the engine measure its markers.
    if (modelFrameData_.isEnabled) engine::ProfilerStats::SetMarkersEnabled(true);
    // Emptied first, so a second OnStart does not list the markers twice.
    recorderEntryList_.clear();
    const auto& names = Model::FieldNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!engine::ProfilerStats::HasStat(names[i])) continue;  // markers this engine lacks
        recorderEntryList_.push_back(
            RecorderEntry{PerfAnalyzerKey::StringToHash(names[i]), true, names[i], static_cast<int>(i)});
    }
    OnReStart();
}

void PerfAnalyzerModel::OnReStart() {
    S().sums.fill(0);
    S().counts.fill(0);
    S().errorBehaviourUpdateTime = S().errorLateBehaviourUpdate = S().errorFixedBehaviourUpdate = 0;
}

void PerfAnalyzerModel::OnClear() {
    // Switches the markers off only where OnStart switched them on; the flag keeps the same source
    // through each new record.
    if (modelFrameData_.isEnabled) engine::ProfilerStats::SetMarkersEnabled(false);
    OnReStart();
    if (S().modelLevel == this) S().modelLevel = nullptr;
    recorderEntryList_.clear();
    recorderEntryData_.clear();
}

void PerfAnalyzerModel::OnUpdate(bool isChangeFrame) {
    if (modelFrameData_.isEnabled) {
        for (const auto& entry : recorderEntryList_) {
            const std::int64_t t = engine::ProfilerStats::LastValue(entry.name);
            // The first access creates the entry with 0, so the maximum needs no separate setup.
            std::int64_t& value = recorderEntryData_[entry.hashCode];
            value = std::max(value, t);
        }
    }
    if (!isChangeFrame) return;
    if (modelFrameData_.isEnabled) {
        for (const auto& entry : recorderEntryList_) {
            std::int64_t& value = recorderEntryData_[entry.hashCode];
            // Whole division comes before the conversion: 33,999,999 ns gives 33 and is within
            // budget, 34,000,000 ns gives 34 and is over.
            const std::uint16_t ms = PerfAnalyzerConvert::ToUInt16(static_cast<double>(value / 1000000));
            const auto field = static_cast<std::size_t>(entry.field);
            modelFrameData_.times[field] = ms;
            // Periods at 0 are left out of the average: 4, 0 and 8 ms give 6, not 4.
            if (ms > 0 && IsAveraged(entry.field)) {
                S().sums[field] += ms;
                S().counts[field] += 1;
            }
            // Only the three script passes are counted here; other markers over the limit just
            // keep their time in the record.
            if (ms > kOverBudgetMs) {
                if (entry.name == "behaviourUpdate") Raise(S().errorBehaviourUpdateTime);
                if (entry.name == "lateBehaviourUpdate") Raise(S().errorLateBehaviourUpdate);
                if (entry.name == "fixedBehaviourUpdate") Raise(S().errorFixedBehaviourUpdate);
            }
            // value refers into the map, so this starts the next period's maximum from zero.
            value = 0;
        }
    }
    PerfAnalyzerFrame::SetModelData(modelFrameData_);
    modelFrameData_ = GetModel();
}

}  // namespace zantrel::perfanalyzer
