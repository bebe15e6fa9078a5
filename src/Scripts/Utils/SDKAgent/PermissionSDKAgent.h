#pragma once

#include <functional>

namespace zantrel {

// Camera and photo-save permissions for the game code. Result codes: 1 granted, 2 denied,
// 0 denied for good (the player chose not to be asked again). Main thread.
class PermissionSDKAgent {
public:
    using PermissionCallback = std::function<void(int)>;

    // Answers onComplete once: at once (before returning) when the camera is already granted,
    // else from the platform's request in a later frame. Callers that ask while a request is
    // pending wait for the same answer: every one of them is answered. A request the platform
    // refuses to make (it throws) answers 2, logged.
    static void RequestCameraPermission(std::function<void(int)> onComplete);
    static bool CheckCameraPermission();
    // Answers 0 at once: no platform request is made.
    static void RequestPhotoSavePermission(std::function<void(int)> onComplete);

    // Forgets waiting callers and the pending request (tests).
    static void ResetForTests();
};

}  // namespace zantrel
