#pragma once

#include "AccountFixture.h"

#include "Account/AccountService.h"
#include "Account/Native/NativeBridge.h"
#include "Account/UI/LoginUI.h"

#include <optional>
#include <string>
#include <vector>

namespace zantrel::test {

// A native bridge whose authorisations wait for the test's answer.
class ScriptedBridge final : public NativeBridgeService {
public:
    void Initialize() override { calls.push_back("Initialize"); }
    void Authorize(AccountProviders provider, AuthorizeCallable callable) override {
        calls.push_back("Authorize " + std::to_string(static_cast<int>(provider)));
        pending.push_back(std::move(callable));
    }
    void RegenerateGuestId() override { calls.push_back("RegenerateGuestId"); }
    void OpenConsumerService(const std::string& url) override { calls.push_back("OpenConsumerService " + url); }
    void Toast(const std::string& message) override { calls.push_back("Toast " + message); }
    void ReportAnalysisEvent(const std::string& name, const std::string& json) override {
        events.push_back(name + " " + json);
    }

    void Answer(const runtime::Json& info) {
        auto callable = pending.front();
        pending.erase(pending.begin());
        callable.InvokeSuccess(std::make_shared<ProviderAuthorize>(info));
    }
    void Refuse(const ServiceError& error) {
        auto callable = pending.front();
        pending.erase(pending.begin());
        callable.InvokeFailure(error);
    }

    std::vector<std::string> calls;
    std::vector<std::string> events;
    std::vector<AuthorizeCallable> pending;
};

// A login screen that records the pages it is asked to show.
class RecordingLoginView final : public ILoginUIView {
public:
    explicit RecordingLoginView(std::vector<LoginUIPage>* pages, int* closes) : pages_(pages), closes_(closes) {}
    void OpenPage(const LoginUIPage& page) override { pages_->push_back(page); }
    void Close() override { ++*closes_; }

private:
    std::vector<LoginUIPage>* pages_;
    int* closes_;
};

// The account module set up over the recording network, a scripted bridge and, when asked, a
// recording login screen; the outcome of the caller's callable is kept.
class AccountFlowTest : public AccountTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers and sets the module up (after the test adjusted the configuration).
    void StartModule();
    void WithLoginScreen();
    AccountManager& Manager() { return *AccountService::Instance()->Manager; }

    struct Outcome {
        int calls = 0;
        std::optional<AccessToken> token;
        std::optional<UserProfile> profile;
        std::optional<ServiceError> error;
    };
    LoginCallable Capture(Outcome& o);
    LoginApiCallable CaptureApi(Outcome& o);

    // Answers for the login and the limit check.
    static runtime::Json LoginAnswer(const std::string& sub, int category = 9);
    static runtime::Json LimitAnswer(int retCode, const runtime::Json& extra = runtime::Json::object());
    std::shared_ptr<InnerToken> StoreToken(const std::string& sub, int category = 9);

    std::shared_ptr<ScriptedBridge> bridge_;
    std::vector<LoginUIPage> pages_;
    int closes_ = 0;
    std::vector<std::string> toasts_;
    std::vector<std::string> posts_;
};

}  // namespace zantrel::test
