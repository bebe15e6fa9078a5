#pragma once

namespace android {

class NativeClassFactory;

// Registers the classes the game SDK agents reach: the analytics bridge, the system clock, the
// restart tool, the vibration tool and the gallery tool.
void RegisterAgentClasses(NativeClassFactory& factory);

}  // namespace android
