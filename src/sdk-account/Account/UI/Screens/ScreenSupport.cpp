/*
 * Gives the account screens their common parts: button listeners that can be taken off again,
 * localized texts, input checks and a callback for the send-code button. The checks return
 * localization keys rather than texts, in the form FailKey takes to show a toast. Modules are
 * looked up on each call, so a module registered later is picked up.
 */
#include "Account/UI/Screens/ScreenSupport.h"

#include "Account/UI/LoginUI.h"
#include "Account/UI/Screens/SDKUINewLoginView.h"
#include "Crypto/TolvaStringUtils.h"
#include "GameObject.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterLocalization.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "UI/Button.h"
#include "UI/InputField.h"
#include "Utf.h"

namespace zantrel {

// A missing button is skipped. Listeners add up, so wiring a button twice runs both actions on a
// click until Clear.
void ButtonWiring::Wire(const std::shared_ptr<engine::Button>& button, std::function<void()> action) {
    if (!button) return;
    button->onClick().AddListener(std::move(action));
    buttons_.push_back(button);
}

// Takes every listener off the wired buttons, including those added without Wire. Buttons are held
// weakly, and ones already gone are passed over.
void ButtonWiring::Clear() {
    for (const auto& weak : buttons_)
        if (auto button = weak.lock()) button->onClick().RemoveAllListeners();
    buttons_.clear();
}

bool ScreenSupport::IsOverseas() {
    auto config = ModuleRegister::Service().Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    return config && config->SdkServiceTarget() == ServiceTarget::Overseas;
}

std::string ScreenSupport::Localized(const std::string& key, const std::string& fallback) {
    const std::string otherwise = fallback.empty() ? key : fallback;
    auto localization = ModuleRegister::Service().Get<IRegisterLocalization>(ServiceIdentifier::Localization);
    if (!localization) return otherwise;
    auto text = localization->GetLocalizedString(key);
    // A module that answers with the key itself counts as having no text. For key "a.b" and
    // fallback "Hi", the answers "" and "a.b" both give "Hi"; without a fallback the result is
    // "a.b".
    return text.empty() || text == key ? otherwise : text;
}

void ScreenSupport::FailKey(const std::string& key) { ToastUI().Failure(Localized(key), 1.0f); }

std::string ScreenSupport::Trimmed(const std::shared_ptr<engine::InputField>& field) {
    return field ? runtime::Trim(field->text()) : std::string();
}

void ScreenSupport::Clear(const std::shared_ptr<engine::InputField>& field) {
    if (field) field->setText("");
}

// Expects trimmed input, as Trimmed gives it, so that a field of only spaces counts as empty and
// gets that message instead of the invalid one.
std::optional<std::string> ScreenSupport::AccountError(const std::string& account, bool overseas) {
    if (overseas) {
        if (account.empty()) return "account.login.tips.email.empty";
        if (!TolvaStringUtils::IsMatchEmail(account)) return "account.login.tips.email.invalid";
        return std::nullopt;
    }
    if (account.empty()) return "account.login.tips.phone.empty";
    if (!TolvaStringUtils::IsMatchPhone(account)) return "account.login.tips.phone.invalid";
    return std::nullopt;
}

std::optional<std::string> ScreenSupport::PasswordError(const std::string& password) {
    if (password.empty()) return "account.login.tips.password.empty";
    // Counts UTF-16 units, not visible characters: 7 letters fail and 8 pass, and so do 6 letters
    // with one emoji that takes two units.
    if (runtime::Utf16Length(password) < 8) return "account.login.tips.password.length.require";
    return std::nullopt;
}

std::function<void(SendCodeStatus)> ScreenSupport::CountDown(
    const std::shared_ptr<ZTSmsCodeButtonTimerHandler>& timer) {
    // The callback can outlive the screen, so it must not keep the timer alive.
    std::weak_ptr<ZTSmsCodeButtonTimerHandler> weak = timer;
    return [weak](SendCodeStatus status) {
        auto t = weak.lock();
        // The lock alone is not enough: another shared_ptr can keep the component after its object
        // was destroyed or marked for it.
        if (!t || !engine::IsAlive(t->gameObject()) || t->gameObject()->destroyPending()) return;
        // Only Finished starts the count-down; a failed send resets the timer instead.
        switch (status) {
            case SendCodeStatus::Sending:
                t->SendingStatus();
                break;
            case SendCodeStatus::Finished:
                t->StartTimer();
                break;
            case SendCodeStatus::Failure:
                t->ResetTimer();
                break;
        }
    };
}

}  // namespace zantrel
