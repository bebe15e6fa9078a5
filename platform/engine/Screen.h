#pragma once

#include "Rect.h"
#include "Resolution.h"
#include "ScreenOrientation.h"
#include "ScreenSettings.h"

namespace engine {

// Screen size and render resolution. Main thread only.
// width/height start as the display size; SetResolution changes them to the render resolution,
// as the engine does, while currentResolution stays the display's.
class Screen {
public:
    static void Configure(const ScreenSettings& settings);  // also drops a SetResolution
    static void Reset();                                    // default settings

    static int width();
    static int height();
    static void SetResolution(int width, int height, bool fullScreen);
    static Resolution currentResolution();
    static bool fullScreen();
    static void setFullScreen(bool value);
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation value);
    static float dpi();
    static Rect safeArea();

private:
    friend class World;
    static void resetRunState();  // forget SetResolution and runtime changes
};

}  // namespace engine
