#pragma once

#include <string>

namespace zantrel {

// Drives the analyzer's debug console in a headless run as a person would, through the engine's UI
// driver: once the console is up, taps its floating button and then the tab of the page asked for
// (for "Fps" only the floating button); with liveLink, then the report tab and its LiveLink button.
// Each tap is told on the log ("[console] ..."); a step that cannot be made within 10 s is given up
// with a warning. Main thread only.
class ConsoleDriver {
public:
    struct Actions {
        std::string page;       // ShowState name; empty: no page
        bool liveLink = false;  // then press LiveLink on the report page
    };

    static constexpr double kStepWaitSeconds = 10.0;

    // Object paths of the console's controls (UiDriver paths).
    static std::string ConsolePath();
    // The tab button of a page ("" for Fps and unknown pages).
    static std::string TabOf(const std::string& page);

    ConsoleDriver() = delete;

    // Hooks the current Player's frame end; nothing to do gives no hook.
    static void Install(Actions actions);
    static void Uninstall();
    static bool Done();
};

}  // namespace zantrel
