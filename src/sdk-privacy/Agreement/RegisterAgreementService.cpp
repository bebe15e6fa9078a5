#include "Agreement/RegisterAgreementService.h"

#include "Agreement/AgreementService.h"
#include "ModuleRegister/ModuleRegister.h"

namespace zantrel {

void RegisterAgreementService::OnRegisterRuntimeService() {
    ModuleRegister::Service().Register(AgreementService::InnerService());
}

}  // namespace zantrel
