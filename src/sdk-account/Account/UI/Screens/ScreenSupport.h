#pragma once

#include "Account/Models/AccountEnums.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace zantrel {

class ZTSmsCodeButtonTimerHandler;

// Wires buttons to actions and removes the listeners again.
class ButtonWiring {
public:
    void Wire(const std::shared_ptr<engine::Button>& button, std::function<void()> action);
    void Clear();

private:
    std::vector<std::weak_ptr<engine::Button>> buttons_;
};

// What the account screens share. Main thread.
class ScreenSupport {
public:
    ScreenSupport() = delete;

    // The configuration module's service target is Overseas (Mainland without a configuration).
    static bool IsOverseas();
    // The localization module's text for a key; the fallback (the key itself when none is given)
    // without a module or a text.
    static std::string Localized(const std::string& key, const std::string& fallback = {});
    // A failure toast of one second with the localized text of a key.
    static void FailKey(const std::string& key);
    // The trimmed text of a field ("" without one).
    static std::string Trimmed(const std::shared_ptr<engine::InputField>& field);
    static void Clear(const std::shared_ptr<engine::InputField>& field);

    // The account check of the account, register and bind forms: the localization key of the
    // error, none when the trimmed account passes. Mainland: a phone number of 11 characters;
    // Overseas: an e-mail address.
    static std::optional<std::string> AccountError(const std::string& trimmedAccount, bool overseas);
    // Password checks: empty, then fewer than 8 characters.
    static std::optional<std::string> PasswordError(const std::string& trimmedPassword);

    // The send-code status for a count-down button. An answer after the screen is gone finds
    // no count-down and is dropped.
    static std::function<void(SendCodeStatus)> CountDown(const std::shared_ptr<ZTSmsCodeButtonTimerHandler>& timer);
};

}  // namespace zantrel
