#include "AgentClasses.h"

#include "LinuxAnalyticsBridge.h"
#include "LinuxGallerySaver.h"
#include "LinuxRestartTool.h"
#include "LinuxSystemClock.h"
#include "LinuxVibrationTool.h"
#include "NativeClassFactory.h"

namespace android {

void RegisterAgentClasses(NativeClassFactory& factory) {
    factory.Register(NativeAnalyticsBridge::kClassName, [] { return std::make_shared<LinuxAnalyticsBridge>(); });
    factory.Register(NativeSystemClock::kClassName, [] { return std::make_shared<LinuxSystemClock>(); });
    factory.Register(RestartTool::kClassName, [] { return std::make_shared<LinuxRestartTool>(); });
    factory.Register(VibrationTool::kClassName, [] { return std::make_shared<LinuxVibrationTool>(); });
    factory.Register(GallerySaver::kClassName, [] { return std::make_shared<LinuxGallerySaver>(); });
}

}  // namespace android
