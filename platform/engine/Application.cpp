#include "Application.h"
#include "UrlText.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "Debug.h"
#include "MainThread.h"
#include "Player.h"
#include "World.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct AppState {
    std::mutex mutex;
    ApplicationSettings settings;
    std::string createdPersistentPath;  // the folder already made, to skip the syscall next time
    std::function<void(const std::string&)> openUrl;
    std::atomic<bool> quitRequested{false};
    std::atomic<int> exitCode{0};
    std::atomic<bool> focused{true};
    std::atomic<int> targetFrameRate{-1};
    Signal<> quitting;
    Signal<bool> focusChanged;
    Signal<const std::string&, const std::string&, LogType> logMain;
    Signal<const std::string&, const std::string&, LogType> logThreaded;
};

// Never destroyed: other threads may log (and so raise the log events) during exit.
AppState& A() {
    static AppState* state = new AppState;
    return *state;
}

std::string DefaultPersistentPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "grintax").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "grintax").string();
    std::error_code ec;
    return (fs::temp_directory_path(ec) / "grintax").string();
}

std::string Setting(std::string ApplicationSettings::*member) {
    std::lock_guard lock(A().mutex);
    return A().settings.*member;
}

}  // namespace

void Application::Configure(ApplicationSettings settings) {
    std::lock_guard lock(A().mutex);
    A().settings = std::move(settings);
}

ApplicationSettings Application::settings() {
    std::lock_guard lock(A().mutex);
    return A().settings;
}

void Application::Reset() {
    {
        std::lock_guard lock(A().mutex);
        A().settings = ApplicationSettings{};
    }
    resetRunState();
}

RuntimePlatform Application::platform() {
    std::lock_guard lock(A().mutex);
    return A().settings.platform;
}

bool Application::isEditor() {
    std::lock_guard lock(A().mutex);
    return A().settings.isEditor;
}

bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

std::string Application::persistentDataPath() {
    std::string path = Setting(&ApplicationSettings::persistentDataPath);
    if (path.empty()) path = DefaultPersistentPath();
    {
        std::lock_guard lock(A().mutex);
        if (A().createdPersistentPath == path) return path;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        Debug::LogError("Application: cannot create the persistent data folder " + path + ": " + ec.message());
    } else {
        std::lock_guard lock(A().mutex);
        A().createdPersistentPath = path;
    }
    return path;
}

std::string Application::dataPath() {
    std::string path = Setting(&ApplicationSettings::dataPath);
    if (!path.empty()) return path;
    std::error_code ec;
    return fs::current_path(ec).string();
}

std::string Application::streamingAssetsPath() {
    std::string path = Setting(&ApplicationSettings::streamingAssetsPath);
    return path.empty() ? (fs::path(dataPath()) / "StreamingAssets").string() : path;
}

std::string Application::temporaryCachePath() {
    std::string path = Setting(&ApplicationSettings::temporaryCachePath);
    if (!path.empty()) return path;
    std::error_code ec;
    return (fs::temp_directory_path(ec) / "grintax").string();
}

std::string Application::version() { return Setting(&ApplicationSettings::version); }
std::string Application::identifier() { return Setting(&ApplicationSettings::identifier); }
std::string Application::productName() { return Setting(&ApplicationSettings::productName); }
std::string Application::companyName() { return Setting(&ApplicationSettings::companyName); }
bool Application::isPlaying() { return Player::Current() != nullptr; }

void Application::Quit(int exitCode) {
    if (!MainThread::IsMainThread()) {
        // Behaviours hear about it on their own thread.
        MainThread::Post([exitCode] { Quit(exitCode); });
        return;
    }
    if (A().quitRequested.exchange(true)) return;
    A().exitCode.store(exitCode);
    if (World* world = World::Current()) world->broadcastQuit();
    A().quitting.Invoke();
}

bool Application::isQuitRequested() { return A().quitRequested.load(); }
int Application::exitCode() { return A().exitCode.load(); }

bool Application::OpenURL(const std::string& url) {
    if (!runtime::IsWebUrl(url)) {
        Debug::LogError("OpenURL: 不是 http 或 https 的完整地址，未打开: " + runtime::UrlForLog(url));
        return false;
    }
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(A().mutex);
        handler = A().openUrl;
    }
    if (!handler) {
        Debug::Log("OpenURL: " + url);
        return true;
    }
    World::Guard([&] { handler(url); });
    return true;
}

void Application::SetOpenURLHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(A().mutex);
    A().openUrl = std::move(handler);
}

bool Application::isFocused() { return A().focused.load(); }

bool Application::runInBackground() {
    std::lock_guard lock(A().mutex);
    return A().settings.runInBackground;
}

void Application::setRunInBackground(bool value) {
    std::lock_guard lock(A().mutex);
    A().settings.runInBackground = value;
}

NetworkReachability Application::internetReachability() {
    std::lock_guard lock(A().mutex);
    return A().settings.internetReachability;
}

void Application::setInternetReachability(NetworkReachability value) {
    std::lock_guard lock(A().mutex);
    A().settings.internetReachability = value;
}

int Application::processorCount() {
    // Read once: the query costs microseconds and callers ask on every pass of their loops.
    static const int count = [] {
        unsigned n = std::thread::hardware_concurrency();
        return n == 0 ? 1 : static_cast<int>(n);
    }();
    return count;
}

int Application::targetFrameRate() { return A().targetFrameRate.load(); }
void Application::setTargetFrameRate(int fps) { A().targetFrameRate.store(fps); }

Signal<>& Application::quitting() { return A().quitting; }
Signal<bool>& Application::focusChanged() { return A().focusChanged; }
Signal<const std::string&, const std::string&, LogType>& Application::logMessageReceived() { return A().logMain; }
Signal<const std::string&, const std::string&, LogType>& Application::logMessageReceivedThreaded() {
    return A().logThreaded;
}

void Application::setFocused(bool focused) { A().focused.store(focused); }

void Application::resetRunState() {
    A().quitRequested.store(false);
    A().exitCode.store(0);
    A().focused.store(true);
    A().targetFrameRate.store(-1);
    A().quitting.Clear();
    A().focusChanged.Clear();
    A().logMain.Clear();
    A().logThreaded.Clear();
    std::lock_guard lock(A().mutex);
    A().openUrl = nullptr;
}

}  // namespace engine
