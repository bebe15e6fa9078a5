#pragma once

#include "Model/IAPOrder.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterConfiguration.h"
#include "ModuleRegister/IRegisterNetwork.h"

#include <memory>

namespace zantrel {

// Whole purchases against the sandbox requests, for the invitation-test environment: no
// options, no product check, no pay library. Main thread.
class SandboxPaymentService {
public:
    static SandboxPaymentService& Instance();
    static void ResetInstance();

    void Setup();
    bool IsSetup() const { return setupflag; }
    void ExecutePay(const IAPOrder& order);

    std::shared_ptr<IRegisterConfiguration> Configuration;
    std::shared_ptr<IRegisterNetwork> Network;
    std::shared_ptr<IRegisterAccountService> AccountService;

private:
    bool setupflag = false;
};

}  // namespace zantrel
