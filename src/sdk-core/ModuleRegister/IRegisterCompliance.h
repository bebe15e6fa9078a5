#pragma once

#include <functional>
#include <string>

namespace zantrel {

// The compliance module as the payment module reaches it.
class IRegisterCompliance {
public:
    virtual ~IRegisterCompliance() = default;
    virtual bool IsAdults() const = 0;
    // A one-button alert; the action runs when the player presses the button. False when no
    // dialog could be shown (the action then never runs).
    virtual bool OpenAlert(const std::string& title, const std::string& content, const std::string& okBtnText,
                           std::function<void()> onBtnClickAction) = 0;
};

}  // namespace zantrel
