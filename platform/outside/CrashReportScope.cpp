#include "CrashReportScope.h"

namespace outside {

namespace {

runtime::Json TextOrNull(const std::optional<std::string>& text) {
    return text ? runtime::Json(*text) : runtime::Json(nullptr);
}

}  // namespace

void CrashReportScope::SetExtra(const std::string& key, runtime::Json value) {
    entries_.push_back({Kind::Extra, key, std::move(value)});
}

void CrashReportScope::SetTag(const std::string& key, const std::optional<std::string>& value) {
    entries_.push_back({Kind::Tag, key, TextOrNull(value)});
}

void CrashReportScope::SetUser(const std::optional<std::string>& id) {
    entries_.push_back({Kind::User, std::string(), TextOrNull(id)});
}

const char* to_string(CrashReportScope::Kind kind) {
    switch (kind) {
        case CrashReportScope::Kind::Extra:
            return "extra";
        case CrashReportScope::Kind::Tag:
            return "tag";
        case CrashReportScope::Kind::User:
            return "user";
    }
    return "unknown";
}

}  // namespace outside
