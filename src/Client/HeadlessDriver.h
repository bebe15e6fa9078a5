#pragma once

#include <optional>

#include "Input/Key.h"

namespace zantrel {

// Stands in for the person holding the phone in a headless run, through the same device input a
// tap or a key press would make (the engine's UI driver):
// - tapDialogButton: when the launch screen's error dialog shows, tap its button once (whatever
//   the dialog has it do: restart, exit, open the download page);
// - pressKey: once the game code has turned its gameplay input on, press and release the key once.
// Each action is told on the log when it is made. Main thread only.
class HeadlessDriver {
public:
    struct Actions {
        bool tapDialogButton = false;
        std::optional<engine::Key> pressKey;
    };

    HeadlessDriver() = delete;

    // Hooks the current Player's frame end; replaces an earlier installation.
    static void Install(Actions actions);
    static void Uninstall();
};

}  // namespace zantrel
