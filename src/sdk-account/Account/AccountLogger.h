#pragma once

#include "Logger/TolvaLogAbstract.h"

#include <memory>
#include <string>
#include <string_view>

namespace zantrel {

// The account module's log channel, tag "[ TolvaAccount ]": information and warnings only while
// the switch (TolvaAccount.DebugLog) is on, errors always. Any thread.
class AccountLogManager final : public TolvaLogAbstract {
public:
    std::string TagName() const override { return "[ TolvaAccount ]"; }
};

class AccountLogger {
public:
    static std::shared_ptr<AccountLogManager> Manager();
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static bool Enable();
    static void SetEnable(bool value);
    // Forgets the manager (tests).
    static void Reset();

    // An account name as logs show it: the middle masked ("138****8000", "ab****@x.com").
    static std::string MaskAccount(std::string_view account);
};

}  // namespace zantrel
