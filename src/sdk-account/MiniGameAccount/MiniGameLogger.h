#pragma once

#include "Logger/TolvaLogAbstract.h"

#include <memory>
#include <string>
#include <string_view>

namespace zantrel::MiniGameSdk {

// The mini-game account module's log channel, tag "[ TolvaMiniGameSdk ]": information and
// warnings only while the switch (TolvaMiniGameSdk::DebugLog) is on, errors always. Any thread.
class MiniGameLogManager final : public TolvaLogAbstract {
public:
    std::string TagName() const override { return "[ TolvaMiniGameSdk ]"; }
};

class MiniGameLogger {
public:
    static std::shared_ptr<MiniGameLogManager> Manager();
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static bool Enable();
    static void SetEnable(bool value);
    // Forgets the manager (tests).
    static void Reset();
};

}  // namespace zantrel::MiniGameSdk
