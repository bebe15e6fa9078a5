#pragma once

namespace zantrel {

// Starts the SDK core once per process with the selected channel's app id and the WeChat
// extra configuration. The account and payment agents call it from their Init, so the SDK starts
// with whichever the game initialises first. Main thread only.
class TolvaSDKInitializeAgent {
public:
    static TolvaSDKInitializeAgent& Instance();

    // The SDK channel of every agent that builds an SDK configuration.
    static constexpr const char* Channel() { return "zantrel"; }

    // Once: the release app id when isRelease, else the development one; the core's debug log
    // on when not release. A start that throws leaves the agent unstarted (the error reaches the
    // caller).
    void InitSDK(bool isRelease);
    bool isInitialized() const { return isInitialized_; }

    // A fresh, unstarted agent (tests).
    static void ResetForTests();

private:
    TolvaSDKInitializeAgent() = default;

    bool isInitialized_ = false;
};

}  // namespace zantrel
