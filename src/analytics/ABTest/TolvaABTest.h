#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ABTest/ABExperiment.h"
#include "ABTest/ABTestService.h"
#include "internal/Utils/Logger.h"

namespace zantrel::tolvadb::abtest {

// The game's door to the A/B experiments. Plain fetches answer from the cache while it is fresh
// (600 s), forced ones always ask the server. An empty experiment id (or variable key) answers
// at once with none (or the empty text, the default, an empty list) and a warning; without an
// A/B host no answer comes (an error is logged). Callbacks are optional. Main thread.
class TolvaABTest {
public:
    using ExperimentCallback = std::function<void(const std::optional<ABExperiment>&)>;
    using ExperimentsCallback = std::function<void(const std::vector<ABExperiment>&)>;
    using TextCallback = std::function<void(const std::string&)>;

    static void SetFetchTimeOut(int seconds) { ABTestService::Instance().FetchTimeOut = seconds; }

    static void FetchExperiment(const std::string& experimentId, ExperimentCallback callback) {
        if (experimentId.empty()) {
            if (callback) callback(std::nullopt);
            Logger::ABWarning("FetchExperiment 实验 ID 为空");
            return;
        }
        ABTestService::Instance().FetchExperiments([experimentId, callback = std::move(callback)](bool) {
            auto experiment = ABTestService::Instance().GetExperiment(experimentId);
            if (callback) callback(experiment);
        });
    }

    static void FetchExperimentsByVariable(const std::string& variableKey, ExperimentsCallback callback) {
        if (variableKey.empty()) {
            if (callback) callback({});
            Logger::ABWarning("FetchExperimentsByVariable 变量 Key 为空");
            return;
        }
        ABTestService::Instance().FetchExperiments([variableKey, callback = std::move(callback)](bool) {
            auto experiments = ABTestService::Instance().GetExperimentsByVariable(variableKey);
            if (callback) callback(experiments);
        });
    }

    static void FetchVariable(const std::string& experimentId, const std::string& variableKey, TextCallback callback) {
        FetchExperiment(experimentId,
                        [variableKey, callback = std::move(callback)](const std::optional<ABExperiment>& e) {
                            if (!callback) return;
                            callback(e ? e->GetVariable(variableKey) : std::string());
                        });
    }

    template <class T>
    static void FetchVariable(const std::string& experimentId, const std::string& variableKey, T defaultValue,
                              std::function<void(T)> callback) {
        FetchExperiment(experimentId, [variableKey, defaultValue,
                                       callback = std::move(callback)](const std::optional<ABExperiment>& e) {
            if (!callback) return;
            callback(e ? e->GetVariable<T>(variableKey, defaultValue) : defaultValue);
        });
    }

    static void ForcedFetchExperiment(const std::string& experimentId, ExperimentCallback callback) {
        if (experimentId.empty()) {
            if (callback) callback(std::nullopt);
            Logger::ABWarning("FetchExperiment 实验 ID 为空");
            return;
        }
        ABTestService::Instance().ForcedUpdateExperiments([experimentId, callback = std::move(callback)](bool success) {
            if (!callback) return;
            callback(success ? ABTestService::Instance().GetExperiment(experimentId) : std::nullopt);
        });
    }

    static void ForcedFetchExperimentsByVariable(const std::string& variableKey, ExperimentsCallback callback) {
        if (variableKey.empty()) {
            if (callback) callback({});
            Logger::ABWarning("FetchExperimentsByVariable 变量 Key 为空");
            return;
        }
        ABTestService::Instance().ForcedUpdateExperiments([variableKey, callback = std::move(callback)](bool success) {
            if (!callback) return;
            callback(success ? ABTestService::Instance().GetExperimentsByVariable(variableKey)
                             : std::vector<ABExperiment>{});
        });
    }

    static void ForcedFetchVariable(const std::string& experimentId, const std::string& variableKey,
                                    TextCallback callback) {
        ForcedFetchExperiment(experimentId,
                              [variableKey, callback = std::move(callback)](const std::optional<ABExperiment>& e) {
                                  if (!callback) return;
                                  callback(e ? e->GetVariable(variableKey) : std::string());
                              });
    }

    template <class T>
    static void ForcedFetchVariable(const std::string& experimentId, const std::string& variableKey, T defaultValue,
                                    std::function<void(T)> callback) {
        ForcedFetchExperiment(experimentId, [variableKey, defaultValue,
                                             callback = std::move(callback)](const std::optional<ABExperiment>& e) {
            if (!callback) return;
            callback(e ? e->GetVariable<T>(variableKey, defaultValue) : defaultValue);
        });
    }
};

}  // namespace zantrel::tolvadb::abtest
