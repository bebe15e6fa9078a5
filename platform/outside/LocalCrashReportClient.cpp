#include "LocalCrashReportClient.h"

#include <system_error>

#include "AtomicFile.h"

namespace outside {

LocalCrashReportClient::LocalCrashReportClient(std::filesystem::path file) : file_(std::move(file)) {}

void LocalCrashReportClient::SetOptionConfiguration(std::shared_ptr<ICrashReportOptionConfiguration> configuration) {
    configuration_ = std::move(configuration);
}

void LocalCrashReportClient::Init(const CrashReportOptions& options) {
    options_ = options;
    if (configuration_) configuration_->Configure(options_);
    enabled_ = true;
    Write();
}

void LocalCrashReportClient::ConfigureScope(const std::function<void(CrashReportScope&)>& configure) {
    if (!enabled_ || !configure) return;
    CrashReportScope scope;
    configure(scope);
    for (const auto& entry : scope.entries()) {
        switch (entry.kind) {
            case CrashReportScope::Kind::Extra:
                extras_[entry.key] = entry.value;
                break;
            case CrashReportScope::Kind::Tag:
                tags_[entry.key] = entry.value;
                break;
            case CrashReportScope::Kind::User:
                user_ = runtime::Json{{"id", entry.value}};
                break;
        }
    }
    Write();
}

std::string LocalCrashReportClient::MaskDsn(std::string_view dsn) {
    const auto scheme = dsn.find("://");
    const auto at = dsn.find('@', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (scheme == std::string_view::npos || at == std::string_view::npos) return std::string(dsn);
    return std::string(dsn.substr(0, scheme + 3)) + "***" + std::string(dsn.substr(at));
}

void LocalCrashReportClient::Write() const {
    runtime::Json document;
    document["dsn"] = MaskDsn(options_.dsn);
    document["environment"] = options_.environment;
    document["release"] = options_.release;
    document["scope"] = {{"extras", extras_}, {"tags", tags_}, {"user", user_}};
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    runtime::AtomicFile::WriteText(file_, document.dump(2, ' ', false, runtime::Json::error_handler_t::replace) + "\n");
}

}  // namespace outside
