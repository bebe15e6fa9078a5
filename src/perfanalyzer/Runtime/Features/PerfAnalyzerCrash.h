#pragma once

#include <string>

#include "LogType.h"
#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Signal.h"

namespace zantrel::perfanalyzer {

// Keeps the last exception in the stored preferences for 3 s ("Perfanalyzer_Exception"; the
// store writes through at once), so that a start after a crash reports it and flags its first
// report. Main thread.
class PerfAnalyzerCrash final : public AbsPerfAnalyzerFeature {
public:
    static constexpr const char* kExceptionKey = "Perfanalyzer_Exception";

    static bool IsInit();
    static bool IsCrash();

    void OnLogCallbackHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type);

protected:
    void OnInit() override;
    void OnStart() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    void DeleteMarker();

    float startExeptionTime_ = -1;
    engine::Signal<const std::string&, const std::string&, engine::LogType>::Token token_ = 0;
};

}  // namespace zantrel::perfanalyzer
