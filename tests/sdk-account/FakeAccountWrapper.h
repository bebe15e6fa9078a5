/*
 * Stands in for the platform's account and phone-auth wrappers, so that a test can check which
 * native calls were made and with what arguments. Each override adds one line of text to calls,
 * the method name followed by its arguments. The two that take a callback also store it in
 * callbacks and never run it. Nothing is answered until the test takes a stored callback and
 * answers it.
 */
#pragma once

#include "NativeAccountWrapper.h"
#include "NativeCallback.h"
#include "NativePhoneAuth.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zantrel::test {

// The platform's account wrapper, recording its calls; the test answers the callbacks.
class FakeAccountWrapper final : public android::NativeAccountWrapper {
public:
    void Initialize() override { calls.push_back("Initialize"); }
    void Authorize(std::int32_t provider, std::shared_ptr<android::NativeCallback> callback) override {
        // The provider is written as its number, so provider 13 is recorded as "Authorize 13".
        calls.push_back("Authorize " + std::to_string(provider));
        callbacks.push_back(std::move(callback));
    }
    void RegenerateGuestId() override { calls.push_back("RegenerateGuestId"); }
    void OpenConsumerService(const std::string& url) override { calls.push_back("OpenConsumerService " + url); }
    void ShowToast(const std::string& message) override { calls.push_back("ShowToast " + message); }
    void EnableAnalysis(const std::string& json) override { calls.push_back("EnableAnalysis " + json); }
    void ReportAnalysisEvent(const std::string& name, const std::string& json) override {
        calls.push_back("ReportAnalysisEvent " + name + " " + json);
    }
    void OpenWeChatMiniGame(const std::string& json) override { calls.push_back("OpenWeChatMiniGame " + json); }

    std::vector<std::string> calls;
    // Kept in request order, index 0 for the first Authorize; the shared pointers keep the
    // callbacks alive while stored.
    std::vector<std::shared_ptr<android::NativeCallback>> callbacks;
};

class FakePhoneAuth final : public android::NativePhoneAuth {
public:
    void AccelerateLoginPage(const std::string& urls, std::shared_ptr<android::NativeCallback> callback) override {
        calls.push_back("AccelerateLoginPage " + urls);
        callbacks.push_back(std::move(callback));
    }
    void QuitLoginPage() override { calls.push_back("QuitLoginPage"); }

    std::vector<std::string> calls;
    std::vector<std::shared_ptr<android::NativeCallback>> callbacks;
};

}  // namespace zantrel::test
