#pragma once

#include "Logger/TolvaLogAbstract.h"

#include <memory>
#include <string_view>

namespace zantrel {

// The user centre's log channel, tag "[ TolvaUserCenter ]": information and warnings only while the
// switch (TolvaUserCenter.DebugLog) is on, errors always. Any thread.
class UserCenterLogManager final : public TolvaLogAbstract {
public:
    std::string TagName() const override { return "[ TolvaUserCenter ]"; }
};

class UserCenterLogger {
public:
    static std::shared_ptr<UserCenterLogManager> Manager();
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static bool Enable();
    static void SetEnable(bool value);
    static void Reset();
};

}  // namespace zantrel
