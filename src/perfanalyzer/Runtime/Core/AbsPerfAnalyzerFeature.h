#pragma once

#include <functional>
#include <string>

#include "Runtime/Core/PerfAnalyzer.h"

namespace zantrel::perfanalyzer {

// Base of every analyzer feature: keeps the manager and the key, times its steps for the
// self-cost panel and runs an optional late step. Features override the hooks they need.
// Main thread only.
class AbsPerfAnalyzerFeature : public PerfAnalyzer::IFeature {
public:
    // Where the steps' timings go (the self-cost panel installs it): profiler name, call count,
    // milliseconds. Without one the steps are not timed.
    using SelfCostSink = std::function<void(const std::string& profiler, int count, double milliseconds)>;
    static void SetSelfCostSink(SelfCostSink sink);
    // Whether the sink keeps what it is given now (the panel drops every report while its page is
    // not shown): while it does not, the steps are not timed at all. True until set.
    static void SetSelfCostWanted(bool wanted);

    void Init(PerfAnalyzer* manager, const std::string& keyInfo) override;
    void Start() override;
    void Clear() override;
    void ReStart() override;
    void ReStartEnd() override;
    void Update(bool isChangeFrame) override;
    void LateUpdate(bool isChangeFrame) override;

    // The first registration stays.
    void AddLateUpdate(std::function<void(bool)> callBack);
    void EnableUpdateGUICheck(bool isTrue);

    PerfAnalyzer* parent() const { return parent_; }
    const std::string& key() const { return key_; }
    const std::string& updateProfiler() const { return updateProfiler_; }
    const std::string& lateUpdateProfiler() const { return lateUpdateProfiler_; }
    bool isGUICheck() const { return isGUICheck_; }
    bool useLateUpdate() const { return useLateUpdate_; }

protected:
    AbsPerfAnalyzerFeature() = default;

    virtual void OnInit() {}
    virtual void OnClear() {}
    virtual void OnReStart() {}
    virtual void OnReStartEnd() {}
    virtual void OnStart() {}
    virtual void OnUpdate(bool /*isChangeFrame*/) {}

private:
    PerfAnalyzer* parent_ = nullptr;
    std::string key_;
    std::string updateProfiler_;
    std::string lateUpdateProfiler_;
    bool isGUICheck_ = true;
    bool useLateUpdate_ = false;
    std::function<void(bool)> onLateUpdateCallBack_;
};

}  // namespace zantrel::perfanalyzer
