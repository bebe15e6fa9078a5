/*
 * Turns a list of command-line arguments into a ClientOptions value, or into an error text when an
 * argument can't be used. Parse walks the list once, hands the compound values to the small
 * parsers in the unnamed namespace, and then checks the rules that span several options, so
 * options may come in different orders. The parsers report a bad value by returning false or
 * nullopt, and Parse words the message. Usage holds the help text, and its option names and value
 * lists have to be kept in step with Parse by hand.
 */
#include "ClientOptions.h"

#include "LinuxUserCenterKit.h"

#include <charconv>
#include <cmath>
#include <string>

#include "Input/Key.h"
#include "LinuxPayLibrary.h"
#include "ScreenSettings.h"

namespace zantrel {

namespace {

// Accepts a decimal whole number only if it fills the entire text: "12" passes, while "12s", "
// 12", "+12" and an empty text fail. A number too large for int64_t fails through ec. For "12s"
// out has already become 12 when false is returned, so callers must look at the result before
// using out.
bool ParseInt(const std::string& text, int64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops quietly at the first character it can't use, so ec alone would let "12s"
    // through; comparing ptr with end rejects the leftover.
    return ec == std::errc() && ptr == end;
}

// Same whole-text rule as ParseInt, for floating-point numbers: "0.5" and "1e3" pass. The decimal
// separator is a point whatever the locale, since from_chars ignores locales.
bool ParseDouble(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars also reads "inf" and "nan". They must be refused here because range checks such
    // as x < 0 or x > 1e6 are false for NaN and would let it pass.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// code:ACCOUNT:CODE, password:ACCOUNT:PASSWORD (the password may hold ":"), guest, provider:N.
std::optional<ApiLoginOption> ParseApiLogin(const std::string& text) {
    ApiLoginOption login;
    // A guest login returns the default-constructed value untouched, so the defaults of
    // ApiLoginOption have to keep meaning guest. Only the bare word matches; "guest:" goes on and
    // is refused as an unknown kind.
    if (text == "guest") return login;
    const auto colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string kind = text.substr(0, colon);
    const std::string rest = text.substr(colon + 1);
    if (kind == "provider") {
        int64_t provider = 0;
        // The range check comes before the cast to int below, so the narrowing can't change the
        // value. Both ends are allowed: -1 and 1000 pass, 1001 doesn't.
        if (!ParseInt(rest, provider) || provider < -1 || provider > 1000) return std::nullopt;
        login.kind = ApiLoginOption::Kind::Provider;
        login.provider = static_cast<int>(provider);
        return login;
    }
    if (kind != "code" && kind != "password") return std::nullopt;
    // The first colon in the rest divides account from secret, so the account can't contain one
    // but the secret can. For "password:bob:a:b" the rest is "bob:a:b", second is 3, the account
    // is "bob" and the secret "a:b".
    const auto second = rest.find(':');
    // Both halves must be non-empty: second is 0 for ":x", and for "bob:" second + 1 equals the
    // size, 4.
    if (second == std::string::npos || second == 0 || second + 1 == rest.size()) return std::nullopt;
    login.kind = kind == "code" ? ApiLoginOption::Kind::Code : ApiLoginOption::Kind::Password;
    login.account = rest.substr(0, second);
    login.secret = rest.substr(second + 1);
    return login;
}

// Splits at each comma and keeps empty fields, so the result has one more entry than the text has
// commas. An empty text gives one empty entry, and "a,,b" gives "a", "" and "b".
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        // After a trailing comma, start equals text.size(). substr accepts that position and
        // yields the empty last field; find then returns npos and the loop ends.
        start = comma + 1;
    }
}

// Reads PRODUCT[,METHOD[,OUTCOME]]. Fields that are left out keep the defaults of BuyStep, and
// more than three fields are refused.
std::optional<BuyStep> ParseBuyStep(const std::string& text) {
    const std::vector<std::string> parts = SplitCommas(text);
    // Reading parts[0] needs no size check because SplitCommas returns at least one entry, even
    // for an empty text.
    if (parts.size() > 3 || parts[0].empty()) return std::nullopt;
    BuyStep step;
    step.product = parts[0];
    if (parts.size() > 1) {
        step.method = parts[1];
        // An empty method is allowed so that an outcome can be given without one: "gem,,cancel"
        // leaves the method empty and sets the outcome to "cancel".
        if (step.method != "wechat" && step.method != "alipay" && step.method != "close" && !step.method.empty())
            return std::nullopt;
    }
    if (parts.size() > 2) {
        step.outcome = parts[2];
        // The parse serves only as a check here. The step keeps the outcome as text, so the result
        // of Parse is dropped.
        if (!android::PayOutcome::Parse(step.outcome)) return std::nullopt;
    }
    return step;
}

// As large as a texture may be, so the whole screen can always be read back.
constexpr int64_t kMaxScreenSide = 8192;

// Reads WIDTHxHEIGHT, such as "1280x720": x is 4, giving 1280 and 720. The text is cut at the
// first "x", so in "1x2x3" the height part "2x3" fails in ParseInt. The outputs are written only
// once both sides have passed, so a failure leaves them as they were.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    int64_t w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
    // The sides are compared as int64_t, before the casts, so a huge number is refused instead of
    // wrapping into the allowed range.
    if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// Returns the options, or nullopt with error set; on success error is left untouched. The loop
// starts at index 0, so the list must not include the program name, which would be refused as an
// unknown option. A failure drops the half-filled options, which is why values can be stored first
// and checked afterwards. When an option with a single value is repeated, the last one wins, while
// taps, tap names and purchases add up.
std::optional<ClientOptions> ClientOptions::Parse(const std::vector<std::string>& args, std::string& error) {
    ClientOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop doesn't
        // read it as an option. The argument is taken whatever it looks like: in "--data-dir
        // --show-ui" the folder becomes "--show-ui". It can also be empty, hence the separate
        // checks for empty values below. arg still refers to the option's own name after i has
        // moved.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a later bad argument or a broken rule between options
            // still gives an error instead of the help flag.
            options.help = true;
        } else if (arg == "--frames") {
            int64_t frames = 0;
            if (!value(text)) return std::nullopt;
            // Zero is refused along with negative numbers, so a stored limit is at least one
            // frame.
            if (!ParseInt(text, frames) || frames <= 0) {
                error = "--frames needs a positive whole number, not \"" + text + "\"";
                return std::nullopt;
            }
            options.maxFrames = frames;
        } else if (arg == "--seconds") {
            double seconds = 0;
            if (!value(text)) return std::nullopt;
            // Fractions are fine here, such as 0.5; zero and negative numbers are not.
            if (!ParseDouble(text, seconds) || seconds <= 0) {
                error = "--seconds needs a positive number, not \"" + text + "\"";
                return std::nullopt;
            }
            options.maxSeconds = seconds;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
            if (options.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
        } else if (arg == "--settings") {
            if (!value(options.settingsFile)) return std::nullopt;
            if (options.settingsFile.empty()) {
                error = "--settings needs a file";
                return std::nullopt;
            }
        } else if (arg == "--resources") {
            if (!value(options.resourcesDir)) return std::nullopt;
            if (options.resourcesDir.empty()) {
                error = "--resources needs a folder";
                return std::nullopt;
            }
        } else if (arg == "--show-ui") {
            options.showUi = true;
        } else if (arg == "--non-interactive") {
            options.nonInteractive = true;
        } else if (arg == "--accept-agreement") {
            options.acceptAgreement = true;
        } else if (arg == "--refuse-agreement") {
            options.refuseAgreement = true;
        } else if (arg == "--tap-dialog-button") {
            options.tapDialogButton = true;
        } else if (arg == "--press-key") {
            if (!value(options.pressKey)) return std::nullopt;
            // Only tests that the name is known to the engine; the option keeps the name itself,
            // not the key it stands for.
            if (!engine::KeyFromName(options.pressKey)) {
                error =
                    "--press-key needs a key name such as space, a, 1 or leftShift, not \"" + options.pressKey + "\"";
                return std::nullopt;
            }
        } else if (arg == "--perf-dump") {
            if (!value(options.perfDump)) return std::nullopt;
            if (options.perfDump.empty()) {
                error = "--perf-dump needs a file";
                return std::nullopt;
            }
        } else if (arg == "--perf-development") {
            options.perfDevelopment = true;
        } else if (arg == "--live-link") {
            options.liveLink = true;
        } else if (arg == "--tap-at") {
            if (!value(text)) return std::nullopt;
            const auto comma = text.find(',');
            double x = 0, y = 0;
            // The order of these tests matters: without a comma, comma + 1 would wrap round to 0,
            // so npos is ruled out first. For "1200,200" comma is 4 and the parts are 1200 and
            // 200. A third number, as in "1,2,3", fails because "2,3" isn't one number.
            if (comma == std::string::npos || !ParseDouble(text.substr(0, comma), x) ||
                !ParseDouble(text.substr(comma + 1), y) || x < 0 || y < 0 || x > 1e6 || y > 1e6) {
                error = "--tap-at needs X,Y in pixels from the bottom-left, such as 1200,200, not \"" + text + "\"";
                return std::nullopt;
            }
            // Taps by position and by button text go into the same list, which preserves their
            // order relative to each other. Here the position is set and the text stays empty;
            // --tap-button does the reverse. The limit of 1e6 lies below 2^24, so whole pixel
            // numbers survive the cast to float exactly.
            options.taps.push_back({std::make_pair(static_cast<float>(x), static_cast<float>(y)), {}});
        } else if (arg == "--tap-button") {
            if (!value(text)) return std::nullopt;
            if (text.empty()) {
                error = "--tap-button needs the button's text";
                return std::nullopt;
            }
            options.taps.push_back({std::nullopt, text});
        } else if (arg == "--camera-permission") {
            if (!value(text)) return std::nullopt;
            if (text != "grant" && text != "deny" && text != "deny-always") {
                error = "--camera-permission needs grant, deny or deny-always, not \"" + text + "\"";
                return std::nullopt;
            }
            options.cameraPermission = text;
        } else if (arg == "--login-phone" || arg == "--login-code" || arg == "--login-password") {
            // The three login options differ only in where the value goes, so one reference picks
            // the field and the rest is shared. arg supplies the right name for the message.
            std::string& target = arg == "--login-phone"  ? options.loginPhone
                                  : arg == "--login-code" ? options.loginCode
                                                          : options.loginPassword;
            if (!value(target)) return std::nullopt;
            // An empty value has to be refused because the checks after the loop take an empty
            // field to mean that the option wasn't given.
            if (target.empty()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
        } else if (arg == "--tap") {
            if (!value(text)) return std::nullopt;
            if (text.empty()) {
                error = "--tap needs an object name";
                return std::nullopt;
            }
            // These names have a list of their own, so their order relative to --tap-at and
            // --tap-button isn't recorded.
            options.tapNames.push_back(text);
        } else if (arg == "--realname") {
            if (!value(text)) return std::nullopt;
            // Cutting at the last colon lets the name contain colons but not the ID: "A:B:12"
            // gives the name "A:B" and the ID "12". Both sides must be non-empty.
            const auto colon = text.rfind(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
                // The message leaves out the text that was given, unlike most of the others, since
                // it can hold a person's name and ID number.
                error = "--realname needs NAME:ID";
                return std::nullopt;
            }
            options.realnameName = text.substr(0, colon);
            options.realnameId = text.substr(colon + 1);
        } else if (arg == "--user-center") {
            if (!value(text)) return std::nullopt;
            // A repeated --user-center replaces the earlier steps instead of adding to them.
            options.userCenterSteps.clear();
            std::size_t start = 0;
            // The comparison includes text.size() so that an empty last step is checked too. For
            // "config," the second pass starts at 7, the size of the text, and hands an empty step
            // to IsStep; with < it would be dropped unnoticed.
            while (start <= text.size()) {
                const auto comma = text.find(',', start);
                const std::string step =
                    text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                // Each step is checked as it is cut out, so the message can name the one that
                // failed, not the whole list.
                if (!android::LinuxUserCenterKit::IsStep(step)) {
                    error =
                        "--user-center needs steps separated by commas (config, update, bind:NAME, unbind:ID, "
                        "switch:UID, "
                        "delete:UID, logout, switch-other, deregister, close), not \"" +
                        step + "\"";
                    return std::nullopt;
                }
                options.userCenterSteps.push_back(step);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (arg == "--tap-native-dialog") {
            options.tapNativeDialog = true;
        } else if (arg == "--api-login") {
            if (!value(text)) return std::nullopt;
            options.apiLogin = ParseApiLogin(text);
            if (!options.apiLogin) {
                // The text isn't repeated in the message because it can contain a password or a
                // login code.
                error = "--api-login needs code:ACCOUNT:CODE, password:ACCOUNT:PASSWORD, guest or provider:N";
                return std::nullopt;
            }
        } else if (arg == "--api-cooldown") {
            if (!value(options.apiCooldown)) return std::nullopt;
            // An empty value fails this test too, so a non-empty apiCooldown after the loop means
            // the option was given.
            if (options.apiCooldown != "revoke" && options.apiCooldown != "break") {
                error = "--api-cooldown needs revoke or break, not \"" + options.apiCooldown + "\"";
                return std::nullopt;
            }
        } else if (arg == "--buy") {
            if (!value(text)) return std::nullopt;
            std::optional<BuyStep> step = ParseBuyStep(text);
            if (!step) {
                error = "--buy needs PRODUCT[,wechat|alipay|close[,success|cancel|pending|fail=CODE|silent]], not \"" +
                        text + "\"";
                return std::nullopt;
            }
            options.buys.push_back(*step);
        } else if (arg == "--debug-console") {
            options.debugConsole = true;
        } else if (arg == "--console-page") {
            if (!value(options.consolePage)) return std::nullopt;
            if (!IsConsolePage(options.consolePage)) {
                error =
                    "--console-page needs Fps, Self, Memory, Render, Log, Network, SaveReport, ClosePerfAnalyzer or "
                    "Information, not \"" +
                    options.consolePage + "\"";
                return std::nullopt;
            }
            // A page can only be opened from the console, so asking for one switches the console
            // on without --debug-console.
            options.debugConsole = true;
        } else if (arg == "--screenshot") {
            if (!value(options.screenshotDir)) return std::nullopt;
            if (options.screenshotDir.empty()) {
                error = "--screenshot needs a folder";
                return std::nullopt;
            }
        } else if (arg == "--screen") {
            if (!value(text)) return std::nullopt;
            // Width and height are passed as references into options and change together or not at
            // all.
            if (!ParseScreenSize(text, options.screenWidth, options.screenHeight)) {
                error = "--screen needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kMaxScreenSide) +
                        " each), not \"" + text + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // Comparing the two empty() results catches both wrong cases at once: with neither code nor
    // password they are true and true, with both they are false and false. Exactly one of them
    // given makes them differ, and the check passes.
    if (!options.loginPhone.empty() && options.loginCode.empty() == options.loginPassword.empty()) {
        error = "--login-phone needs either --login-code or --login-password";
        return std::nullopt;
    }
    // The reverse case: a code or password without an account. It has to wait until after the
    // loop, since --login-phone may come later on the command line than the other two.
    if (options.loginPhone.empty() && (!options.loginCode.empty() || !options.loginPassword.empty())) {
        error = "--login-code and --login-password need --login-phone";
        return std::nullopt;
    }
    if (!options.apiCooldown.empty() && !options.apiLogin) {
        error = "--api-cooldown needs --api-login";
        return std::nullopt;
    }
    if (options.acceptAgreement && options.refuseAgreement) {
        error = "--accept-agreement and --refuse-agreement exclude each other";
        return std::nullopt;
    }
    return options;
}

// Builds the help text. Adjacent literals are joined into one, so each printed line needs its own
// \n, and only the default screen size is put in at run time. It is read from a fresh
// engine::ScreenSettings, so the help follows a change of those defaults.
std::string ClientOptions::Usage() {
    return "usage: grintax [--frames N] [--seconds S] [--data-dir DIR] [--settings FILE] [--resources DIR]\n"
           "               [--show-ui] [--non-interactive] [--accept-agreement | --refuse-agreement]\n"
           "               [--tap-dialog-button] [--press-key KEY] [--tap-at X,Y]... [--tap-button LABEL]...\n"
           "               [--api-login HOW [--api-cooldown revoke|break]]\n"
           "               [--login-phone NUMBER (--login-code CODE | --login-password PASSWORD)] [--tap NAME]...\n"
           "               [--realname NAME:ID] [--tap-native-dialog] [--user-center STEPS]\n"
           "               [--perf-dump FILE] [--perf-development] [--live-link]\n"
           "               [--buy PRODUCT[,METHOD[,OUTCOME]]]...\n"
           "               [--screenshot DIR] [--screen WxH] [--debug-console] [--console-page PAGE]\n"
           "               [--camera-permission grant|deny|deny-always]\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds\n"
           "  --data-dir DIR     persistent data folder (default: the user's data folder)\n"
           "  --settings FILE    channel settings file (default: <resources>/ChannelSettings/ChannelSettings.json)\n"
           "  --resources DIR    resources folder (default: the installed one for an installed client, else\n"
           "                     the source tree's resources/)\n"
           "  --show-ui          print the launch screen's texts and dialogs as they change\n"
           "  --non-interactive  a fatal launch dialog ends the run with its code and text (exit status 3)\n"
           "  --accept-agreement tap the privacy agreement dialog's accept button when it shows\n"
           "  --refuse-agreement tap its refuse buttons when it shows (the client then quits)\n"
           "  --tap-dialog-button tap the launch error dialog's button when it shows (it restarts the client,\n"
           "                     exits or opens the download page, as the dialog says)\n"
           "  --press-key KEY    press and release KEY (space, a, 1, leftShift, ...) once the game code\n"
           "                     has turned its gameplay input on\n"
           "  --tap-at X,Y       tap the screen at X,Y (pixels from the bottom-left) once the game code runs\n"
           "  --tap-button LABEL tap the visible button showing LABEL once the game code runs; both options\n"
           "                     repeat, and the taps are made in the order given, 0.5 s apart\n"
           "  --api-login HOW    after the privacy task, start the SDK and log in through the account API,\n"
           "                     holding the start-up until the answer: code:ACCOUNT:CODE,\n"
           "                     password:ACCOUNT:PASSWORD, guest or provider:N (an account provider number)\n"
           "  --api-cooldown revoke|break\n"
           "                     an account in its deletion cooldown: revoke the deletion and go on, or stop\n"
           "  --login-phone NUMBER --login-code CODE\n"
           "                     on the login screen: type the number, tick the agreement box, send the code,\n"
           "                     wait for the count-down, type the code and log in\n"
           "  --login-phone ACCOUNT --login-password PASSWORD\n"
           "                     switch the login screen to the game account, type both, tick, log in\n"
           "  --tap NAME         after those, tap the next shown button or toggle whose object is NAME\n"
           "                     (closeButton, activeBtn, otherLoginButton, agreeToggle, ...); repeats in order\n"
           "  --realname NAME:ID when the real-name view shows, type the name and the ID card number and\n"
           "                     tap its submit button (neither is logged)\n"
           "  --user-center STEPS once logged in, open the user centre; its page runs the comma-separated\n"
           "                     steps config, update, bind:NAME, unbind:ID, switch:UID, delete:UID, logout,\n"
           "                     switch-other, deregister, close\n"
           "  --tap-native-dialog press the button of each compliance notice (play time, minors) as it shows\n"
           "  --perf-dump FILE   append the performance analyzer's frame records ({\"frame\":...}) and ended\n"
           "                     reports ({\"report\":...}) to FILE as JSON lines\n"
           "  --perf-development run as a development build: the analyzer also times the engine's markers\n"
           "  --live-link        start the analyzer with its debug console and, once it is up, tap its floating\n"
           "                     button, the report tab and LiveLink: the live link to the analysis server\n"
           "  --buy PRODUCT[,wechat|alipay|close[,success|cancel|pending|fail=CODE|silent]]\n"
           "                     buy PRODUCT in the demo game's shop once the last purchase ended: tap the\n"
           "                     shop button, then on the payment page the method's toggle and commit, or\n"
           "                     close (no method: commit as it stands); the third field is how the local\n"
           "                     pay library ends the payment. Repeatable, in order\n"

           "  --debug-console    start the performance analyzer with its debug console (shown collapsed)\n"
           "  --console-page PAGE once the console is up, tap its floating button and the page's tab (Fps,\n"
           "                     Self, Memory, Render, Log, Network, SaveReport, ClosePerfAnalyzer or\n"
           "                     Information; Fps only taps the floating button); implies --debug-console\n"
           "  --screenshot DIR   draw the screen and write DIR/NNNN-<screen>.png each time it changes (as\n"
           "                     --show-ui shows it) and once at the end of the run\n"
           "  --screen WxH       screen size in pixels (default " +
           std::to_string(engine::ScreenSettings{}.width) + "x" + std::to_string(engine::ScreenSettings{}.height) +
           ")\n"
           "  --camera-permission grant|deny|deny-always\n"
           "                     how the player answers a camera permission request (default deny); a grant\n"
           "                     and a deny-always are kept in the data folder for later runs\n";
}

// Tells whether page is one of the names that --console-page takes. The match is exact, including
// case, so "fps" and an empty text are refused. A new page must be added here and also in the
// error message in Parse and in the help text, which spell out the same list.
bool ClientOptions::IsConsolePage(const std::string& page) {
    for (const char* name :
         {"Fps", "Self", "Memory", "Render", "Log", "Network", "SaveReport", "ClosePerfAnalyzer", "Information"})
        if (page == name) return true;
    return false;
}

}  // namespace zantrel
