#include "RecordingCrashReportClient.h"

namespace outside {

void RecordingCrashReportClient::SetOptionConfiguration(
    std::shared_ptr<ICrashReportOptionConfiguration> configuration) {
    configuration_ = std::move(configuration);
}

void RecordingCrashReportClient::Init(const CrashReportOptions& options) {
    CrashReportOptions applied = options;
    if (configuration_) configuration_->Configure(applied);
    inits_.push_back(std::move(applied));
}

void RecordingCrashReportClient::ConfigureScope(const std::function<void(CrashReportScope&)>& configure) {
    if (!configure) return;
    CrashReportScope scope;
    configure(scope);
    scopes_.push_back(scope.entries());
}

}  // namespace outside
