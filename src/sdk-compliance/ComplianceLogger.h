#pragma once

#include "Logger/TolvaLogAbstract.h"

#include <memory>
#include <string_view>

namespace zantrel {

// The compliance module's log channel, tag "[ TolvaCompliance ]". Any thread.
class ComplianceLogManager final : public TolvaLogAbstract {
public:
    std::string TagName() const override { return "[ TolvaCompliance ]"; }
};

class ComplianceLogger {
public:
    static std::shared_ptr<ComplianceLogManager> Manager();
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // Forgets the manager (tests).
    static void Reset();
};

}  // namespace zantrel
