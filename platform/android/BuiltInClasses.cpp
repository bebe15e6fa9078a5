#include "AgentClasses.h"
#include "LinuxComplianceWrapper.h"
#include "LinuxHttpManager.h"
#include "LinuxKeyStore.h"
#include "LinuxLogBridge.h"
#include "LinuxPayLibrary.h"
#include "LinuxPhoneAuth.h"
#include "LinuxSdkWrapper.h"
#include "LinuxUserCenterKit.h"
#include "NativeClassFactory.h"

namespace android {

void RegisterBuiltInClasses(NativeClassFactory& factory) {
    factory.Register(NativeSdkWrapper::kClassName, [] { return std::make_shared<LinuxSdkWrapper>(); });
    factory.Register(NativeLogBridge::kClassName, [] { return std::make_shared<LinuxLogBridge>(); });
    factory.Register(NativeHttpManager::kClassName, [] { return std::make_shared<LinuxHttpManager>(); });
    factory.Register(NativePayWrapper::kClassName, [] { return std::make_shared<LinuxPayLibrary>(); });
    factory.Register(NativeKeyStore::kClassName, [] { return std::make_shared<LinuxKeyStore>(); });
    factory.Register(NativeComplianceWrapper::kClassName, [] { return std::make_shared<LinuxComplianceWrapper>(); });
    factory.Register(NativeUserCenterNotifier::kClassName, [] { return std::make_shared<LinuxUserCenterNotifier>(); });
    RegisterAccountClasses(factory);
    RegisterAgentClasses(factory);
}

}  // namespace android
