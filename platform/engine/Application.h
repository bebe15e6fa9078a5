#pragma once

#include <functional>
#include <string>

#include "ApplicationSettings.h"
#include "LogType.h"
#include "NetworkReachability.h"
#include "RuntimePlatform.h"
#include "Signal.h"

namespace engine {

// Application facts and control. Settings come from Configure (client start-up, tests) and may be
// read from any thread; OpenURL and the events' main-thread side are for the main thread.
class Application {
public:
    static void Configure(ApplicationSettings settings);
    static ApplicationSettings settings();
    // Back to default settings and a fresh run state (tests).
    static void Reset();

    static RuntimePlatform platform();
    static bool isEditor();
    static bool isMobilePlatform();           // Android, IPhonePlayer
    static std::string persistentDataPath();  // created on first use
    static std::string streamingAssetsPath();
    static std::string dataPath();
    static std::string temporaryCachePath();
    static std::string version();
    static std::string identifier();
    static std::string productName();
    static std::string companyName();
    static bool isPlaying();  // a Player exists

    // Sets the quit flag; the first call sends OnApplicationQuit to the active and enabled
    // behaviours, then raises `quitting`. Player::Run returns at the end of the frame.
    // From another thread the call is posted to the main thread.
    static void Quit(int exitCode = 0);
    static bool isQuitRequested();
    static int exitCode();

    // Hands the URL to the handler (default: logs it) when it is an absolute http or https address
    // (runtime::IsWebUrl); anything else is refused with an error line and never reaches the
    // handler, whoever the caller is. True when handed over. A null handler restores the default.
    static bool OpenURL(const std::string& url);
    static void SetOpenURLHandler(std::function<void(const std::string&)> handler);

    static bool isFocused();
    static bool runInBackground();
    static void setRunInBackground(bool value);
    static NetworkReachability internetReachability();
    static void setInternetReachability(NetworkReachability value);
    static int processorCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);  // paces Player::Run; <= 0 means the Player default

    // Raised by Quit (main thread).
    static Signal<>& quitting();
    // Raised by Player::SetFocus (main thread).
    static Signal<bool>& focusChanged();
    // (message, stack trace, type) of every log line: on the main thread (lines from other threads
    // are posted to it), and on the logging thread.
    static Signal<const std::string&, const std::string&, LogType>& logMessageReceived();
    static Signal<const std::string&, const std::string&, LogType>& logMessageReceivedThreaded();

private:
    friend class World;
    static void setFocused(bool focused);
    static void resetRunState();
};

}  // namespace engine
