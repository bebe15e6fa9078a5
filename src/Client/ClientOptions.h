#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zantrel {

// --api-login: how the client logs in through the account API after the privacy task.
struct ApiLoginOption {
    enum class Kind { Code, Password, Guest, Provider };
    Kind kind = Kind::Guest;
    std::string account;
    std::string secret;  // the code or the password
    int provider = -1;
};

// One scripted purchase of --buy: the shop's product, what to do on the payment page ("wechat",
// "alipay", "close", or "" to commit as it stands) and how the local pay library ends the
// payment ("" for its default, or "success", "cancel", "pending", "fail=CODE", "silent").
struct BuyStep {
    std::string product;
    std::string method;
    std::string outcome;
    friend bool operator==(const BuyStep&, const BuyStep&) = default;
};

// Command-line options of the headless client program.
struct ClientOptions {
    std::optional<int64_t> maxFrames;  // --frames N: stop after N frames
    std::optional<double> maxSeconds;  // --seconds S: stop after S seconds of real time
    std::string dataDir;               // --data-dir DIR: persistent data folder (empty: the default)
    std::string settingsFile;          // --settings FILE: channel settings instead of resources/
    std::string resourcesDir;          // --resources DIR: resources folder instead of the built-in one
    bool showUi = false;               // --show-ui: print the launch screen's texts and dialogs
    bool nonInteractive = false;       // --non-interactive: a fatal launch dialog ends the run
    bool acceptAgreement = false;      // --accept-agreement: tap the agreement dialog's accept button
    bool refuseAgreement = false;      // --refuse-agreement: tap its refuse buttons
    bool tapDialogButton = false;      // --tap-dialog-button: tap the launch error dialog's button
    std::string pressKey;              // --press-key KEY: press KEY once the gameplay input is on
    std::string perfDump;              // --perf-dump FILE: the analyzer's frame records and reports as JSON lines
    bool perfDevelopment = false;      // --perf-development: a development build (engine markers measured)
    bool liveLink = false;             // --live-link: the analyzer with its console, the live link started
    // --tap-at X,Y (pixels from the bottom-left) and --tap-button LABEL, in the order given.
    struct Tap {
        std::optional<std::pair<float, float>> at;  // --tap-at
        std::string button;                         // --tap-button: the visible button with this text
    };
    std::vector<Tap> taps;
    // The login screen, filled in and committed as a person would: --login-phone with --login-code
    // (the SMS code flow) or --login-password (the game account flow).
    std::string loginPhone;             // --login-phone NUMBER|ACCOUNT
    std::string loginCode;              // --login-code CODE
    std::string loginPassword;          // --login-password PASSWORD
    std::vector<std::string> tapNames;  // --tap NAME (repeatable): the next shown button or toggle named NAME
    // The real-name view, filled in and committed once it shows (never logged).
    std::string realnameName;  // --realname NAME:ID
    std::string realnameId;
    bool tapNativeDialog = false;
    std::vector<std::string>
        userCenterSteps;  // --user-center STEPS: once logged in, open the user centre       // --tap-native-dialog: press each compliance notice's button
    std::optional<ApiLoginOption> apiLogin;  // --api-login code:ACCOUNT:CODE|password:ACCOUNT:PASSWORD|guest|provider:N
    std::string cameraPermission;  // --camera-permission grant|deny|deny-always: the player's answer (empty: deny)
    std::string apiCooldown;       // --api-cooldown revoke|break: the login's deletion-cooldown hook
    std::vector<BuyStep> buys;     // --buy PRODUCT[,METHOD[,OUTCOME]], repeatable, in order
    std::string screenshotDir;     // --screenshot DIR: a PNG of each new screen into DIR
    int screenWidth = 0;           // --screen WxH: the screen size (0: the engine's default)
    int screenHeight = 0;
    bool debugConsole = false;  // --debug-console: the analyzer starts with its console shown (collapsed)
    std::string consolePage;    // --console-page PAGE: open the console on that page once it is up
    bool help = false;          // --help

    // Parses argv[1..]; on a bad argument returns nothing and sets `error` to a message for the user.
    static std::optional<ClientOptions> Parse(const std::vector<std::string>& args, std::string& error);

    static std::string Usage();
    // The pages --console-page takes.
    static bool IsConsolePage(const std::string& page);
};

}  // namespace zantrel
