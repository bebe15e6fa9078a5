/*
 * Forwards the manager's calls to a feature's own hooks and wraps both per-frame steps in one
 * timing helper. The sink and the wanted flag are process-wide, while the key, the profiler names
 * and the late callback belong to each feature. Init has to come first, because the names are
 * built from the key.
 */
#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

#include <chrono>
#include <utility>

#include "Format.h"

namespace zantrel::perfanalyzer {
namespace {

AbsPerfAnalyzerFeature::SelfCostSink& Sink() {
    static AbsPerfAnalyzerFeature::SelfCostSink sink;
    return sink;
}

bool& Wanted() {
    static bool wanted = true;
    return wanted;
}

// The step runs once on either path. If it throws, the exception passes on and no cost is
// reported.
template <class Step>
void Timed(const std::string& profiler, bool check, Step step) {
    const auto& sink = Sink();
    if (!check || !sink || !Wanted()) {
        step();
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    step();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;
    sink(profiler, 1, spent.count());
}

}  // namespace

void AbsPerfAnalyzerFeature::SetSelfCostSink(SelfCostSink sink) { Sink() = std::move(sink); }
void AbsPerfAnalyzerFeature::SetSelfCostWanted(bool wanted) { Wanted() = wanted; }

// Key and manager are stored before OnInit, so that hook can already call AddLateUpdate, which
// puts key_ into its name. Key "Memory" gives "Update_Memory".
void AbsPerfAnalyzerFeature::Init(PerfAnalyzer* manager, const std::string& keyInfo) {
    parent_ = manager;
    key_ = keyInfo;
    updateProfiler_ = runtime::Format("Update_{0}", key_);
    OnInit();
}

void AbsPerfAnalyzerFeature::Start() { OnStart(); }

// OnClear goes first, while the manager pointer and key are still there for the hook to use.
void AbsPerfAnalyzerFeature::Clear() {
    OnClear();
    onLateUpdateCallBack_ = nullptr;
    parent_ = nullptr;
    key_.clear();
}

void AbsPerfAnalyzerFeature::ReStart() { OnReStart(); }
void AbsPerfAnalyzerFeature::ReStartEnd() { OnReStartEnd(); }

void AbsPerfAnalyzerFeature::Update(bool isChangeFrame) {
    Timed(updateProfiler_, isGUICheck_, [&] { OnUpdate(isChangeFrame); });
}

void AbsPerfAnalyzerFeature::LateUpdate(bool isChangeFrame) {
    if (!useLateUpdate_) return;
    Timed(lateUpdateProfiler_, isGUICheck_, [&] {
        if (onLateUpdateCallBack_) onLateUpdateCallBack_(isChangeFrame);
    });
}

void AbsPerfAnalyzerFeature::AddLateUpdate(std::function<void(bool)> callBack) {
    if (useLateUpdate_) return;
    lateUpdateProfiler_ = runtime::Format("LateUpdate_{0}", key_);
    useLateUpdate_ = true;
    onLateUpdateCallBack_ = std::move(callBack);
}

void AbsPerfAnalyzerFeature::EnableUpdateGUICheck(bool isTrue) { isGUICheck_ = isTrue; }

}  // namespace zantrel::perfanalyzer
