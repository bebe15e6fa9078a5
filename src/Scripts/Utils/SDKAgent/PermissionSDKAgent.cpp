/*
 * Settles everyone who asks for the camera permission from one process-wide state. A request
 * queues its caller, then either answers at once because the permission is held or goes to the
 * platform. The platform's callbacks and the failure path all end in AnswerCamera, which empties
 * the queue. Photo saving has no such path: it answers 0 within the call.
 */
#include "PermissionSDKAgent.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Debug.h"
#include "Permission.h"

namespace zantrel {

namespace {

struct State {
    // The callers waiting for the camera answer, in the order they asked.
    std::vector<std::function<void(int)>> onCameraPermissionComplete;
    PermissionSDKAgent::PermissionCallback cameraPermissionCallback;
    bool cameraRequestPending = false;
    std::function<void(int)> onPhotoSavePermissionComplete;
    PermissionSDKAgent::PermissionCallback photoSavePermissionCallback;
};

State& state() {
    static State s;
    return s;
}

void AnswerCamera(int code) {
    // The pending mark is cleared and the queue moved out before any callback runs, so a callback
    // that asks again joins a fresh queue instead of changing the vector being walked.
    state().cameraRequestPending = false;
    auto waiting = std::exchange(state().onCameraPermissionComplete, {});
    for (auto& callback : waiting) {
        // Caught per caller, so one that throws a std::exception does not keep the answer from
        // those behind it.
        try {
            callback(code);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

}  // namespace

void PermissionSDKAgent::RequestCameraPermission(std::function<void(int)> onComplete) {
    if (onComplete) state().onCameraPermissionComplete.push_back(std::move(onComplete));
    state().cameraPermissionCallback = [](int) {};
    if (CheckCameraPermission()) {
        AnswerCamera(1);
        return;
    }
    // A later caller has already joined the queue above: two callers during one request both get 2
    // on a denial.
    if (state().cameraRequestPending) return;
    state().cameraRequestPending = true;
    android::PermissionCallbacks callbacks;
    callbacks.PermissionGranted = [](const std::string&) { AnswerCamera(1); };
    callbacks.PermissionDenied = [](const std::string&) { AnswerCamera(2); };
    callbacks.PermissionDeniedAndDontAskAgain = [](const std::string&) { AnswerCamera(0); };
    try {
        android::Permission::RequestUserPermission(android::Permission::Camera, std::move(callbacks));
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[PermissionSDKAgent] 相机权限请求失败: ") + e.what());
        AnswerCamera(2);
    }
}

bool PermissionSDKAgent::CheckCameraPermission() {
    return android::Permission::HasUserAuthorizedPermission(android::Permission::Camera);
}

void PermissionSDKAgent::RequestPhotoSavePermission(std::function<void(int)> onComplete) {
    state().onPhotoSavePermissionComplete = onComplete;
    state().photoSavePermissionCallback = [](int) {};
    if (onComplete) onComplete(0);
}

void PermissionSDKAgent::ResetForTests() { state() = State{}; }

}  // namespace zantrel
