#pragma once

namespace zantrel {

// Short and long vibrations through the platform's vibration tool. A failure of the platform
// side (the class missing, the call throwing) reaches the caller as std::runtime_error (or what
// the tool threw). Main thread.
class VibrationSDKAgent {
public:
    // 40 ms at intensity 255.
    static void VibrateShort();
    // 400 ms at intensity 255.
    static void VibrateLong();
};

}  // namespace zantrel
