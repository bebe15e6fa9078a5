#pragma once

#include "ClientOptions.h"

#include <vector>

namespace zantrel {

// Runs the --buy steps of a headless run, one after the other, through the same taps a player
// would make (the engine's UI driver), 0.5 s of real time apart: each step opens the demo game's
// shop when its product's button ("Buy_<product>") is not on screen, scripts the local pay library
// with the step's outcome, taps the product, and, when the payment page shows, taps the method's
// toggle and commit (or close; without a method it commits as it stands). The next step starts
// once the payment handler is idle again. The steps begin after the headless driver's own taps.
// Each tap is told on the log. Main thread only.
class BuyDriver {
public:
    static constexpr double kSpacingSeconds = 0.5;
    // A step whose product button never shows, or whose tap starts no payment, is given up.
    static constexpr double kGiveUpSeconds = 20.0;

    BuyDriver() = delete;

    // Hooks the current Player's frame end; replaces an earlier installation.
    static void Install(std::vector<BuyStep> steps);
    static void Uninstall();
    // All steps are over (none given counts as over).
    static bool Done();
};

}  // namespace zantrel
