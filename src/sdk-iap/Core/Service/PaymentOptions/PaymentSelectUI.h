#pragma once

#include "Service/PaymentOptions/IPaymentUIHandler.h"
#include "Service/PaymentOptions/UIPayController.h"

#include <memory>

namespace engine {
class GameObject;
}

namespace zantrel {

// The one selection page: loaded from the template "TolvaIAP/PayUIController" as
// "PaySelectPage". Main thread.
class PaymentSelectUI {
public:
    static constexpr const char* kTemplatePath = "TolvaIAP/PayUIController";
    static constexpr const char* kInstanceName = "PaySelectPage";

    static PaymentSelectUI& Instance();
    static void ResetInstance();

    // Opens the page for the stored handler; nothing when one is open.
    void Prepare();
    void Open(std::shared_ptr<IPaymentUIHandler> handler);
    void Close();

    bool IsLoaded() const;
    std::shared_ptr<UIPayController> Controller() const { return _controller; }

    std::shared_ptr<IPaymentUIHandler> _handler;

private:
    bool _isLoaded = false;
    std::shared_ptr<UIPayController> _controller;
    std::weak_ptr<engine::GameObject> page_;
};

}  // namespace zantrel
