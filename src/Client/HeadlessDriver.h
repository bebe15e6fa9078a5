#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Input/Key.h"
#include "Vector2.h"

namespace engine {
class GameObject;
}

namespace zantrel {

// Stands in for the person holding the phone in a headless run, through the same device input a
// tap or a key press would make (the engine's UI driver):
// - tapDialogButton: when the launch screen's error dialog shows, tap its button once (whatever
//   the dialog has it do: restart, exit, open the download page);
// - pressKey: once the game code has turned its gameplay input on, press and release the key once;
// - taps: once the game code runs (the launch screen it took over is gone), each tap in order,
//   0.5 s of real time apart (the first 0.5 s after): a point (pixels from the bottom-left) or
//   the visible, interactable button whose label shows the text (tried again each frame while it
//   is not there, given up after 10 s with a warning); with login actions, not before those are
//   done and the login screen is gone;
// - login: when the Mainland login screen shows, fill it in as a person would: the number, the
//   agreement box (ticked only when it is off), send-code, the count-down (or a toast), the code and
//   commit; or the password-mode switch, the account, the password, the box and commit;
// - tapNames: after that, each named button or toggle in order, once it shows;
// - realname: when the real-name view shows, the name, the ID card number and its submit button;
// - openUserCenter: once an account is logged in, the user centre, with an observer that logs
//   "[driver] user center: <action name>".
// Each action is told on the log when it is made ("[driver] ..." for the login screen, never
// with the code, the password, the name or the ID card number). A run that meets the login screen with nothing to do says once
// that it waits for a player. Main thread only.
class HeadlessDriver {
public:
    struct Actions {
        bool tapDialogButton = false;
        std::optional<engine::Key> pressKey;
        struct Tap {
            std::optional<engine::Vector2> at;
            std::string button;
        };
        std::vector<Tap> taps;
        // The login screen: phone with code, or account with password (empty: not driven).
        std::string loginPhone;
        std::string loginCode;
        std::string loginPassword;
        // After the login actions, in order: the next shown, interactable button or toggle whose
        // object has this name.
        std::vector<std::string> tapNames;
        // The real-name view: typed and committed once, when it shows (empty: not driven).
        std::string realnameName;
        std::string realnameId;
        // Once an account is logged in, open the user centre (its observer's actions are logged).
        bool openUserCenter = false;
    };

    static constexpr double kTapSpacingSeconds = 0.5;
    static constexpr double kButtonWaitSeconds = 10.0;

    // The active, interactable button whose label (its first Text below it) is the text; none
    // when there is none (main thread).
    static std::shared_ptr<engine::GameObject> FindButton(std::string_view label);
    // The shown, interactable button or toggle whose object is named so; none when there is none.
    static std::shared_ptr<engine::GameObject> FindNamedControl(std::string_view name);
    // "138****8000": the account as the driver's log lines show it.
    static std::string MaskAccount(std::string_view account);

    HeadlessDriver() = delete;

    // Hooks the current Player's frame end; replaces an earlier installation.
    static void Install(Actions actions);
    static void Uninstall();
    // Every tap of the installed actions has been made (or given up).
    static bool TapsDone();
};

}  // namespace zantrel
