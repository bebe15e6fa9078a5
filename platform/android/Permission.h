#pragma once

#include <functional>
#include <optional>
#include <string>

namespace android {

// The answers of a runtime-permission request; each takes the permission's name. Unset ones are
// skipped.
struct PermissionCallbacks {
    std::function<void(const std::string&)> PermissionGranted;
    std::function<void(const std::string&)> PermissionDenied;
    std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

// Android's runtime permissions as the engine exposes them. On this machine the player's choice
// is set at start-up (the client's --camera-permission): a request is answered on the main thread
// in a later frame (MainThread::Post) with that choice. A grant and a "don't ask again" are kept
// in Permissions.json in the data folder, as Android keeps them across runs: a granted permission
// is granted at once, and a request for one denied for good is answered "don't ask again" without
// asking. A plain denial is not kept. Main thread.
class Permission {
public:
    static constexpr const char* Camera = "android.permission.CAMERA";

    enum class Choice { Grant, Deny, DenyAlways };

    static bool HasUserAuthorizedPermission(const std::string& permission);
    // Throws std::runtime_error when made to fail (SetFailure).
    static void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks);

    // What the player chooses when asked (default Deny).
    static void SetChoice(Choice choice);
    static std::optional<Choice> ParseChoice(const std::string& text);  // grant|deny|deny-always
    // Every request throws this text while set (tests).
    static void SetFailure(std::optional<std::string> message);
    // Deny, no failure (the kept answers stay in their file).
    static void Reset();
};

}  // namespace android
