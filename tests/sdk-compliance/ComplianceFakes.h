/*
 * Stands in for the account module, the network and the platform side that compliance code talks
 * to, leaving each outside event to the test. The account and network fakes are also modules, so
 * they can be registered under the identifiers of the real services. Requests, countdown starts
 * and alerts are kept along with their callbacks, and a test moves things on by answering a
 * request, calling a stored handler or invoking an account event.
 */
#pragma once

#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/IRegisterNetwork.h"
#include "ModuleRegister/ITolvaModule.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Platform/IPlatformComplianceService.h"

#include <optional>
#include <string>
#include <vector>

namespace zantrel::test {

class CompProfile final : public IModelProfile {
public:
    std::string UserID() const override { return "u1"; }
    std::string UserName() const override { return "player"; }
    std::string LoginOptionName() const override { return "guest"; }
    bool IsGuest() const override { return true; }
};

// A logged-in account (none once loggedIn is false) whose extra data is set by the test.
class CompAccount final : public ITolvaModule, public IRegisterAccountService {
public:
    std::string Identifier() const override { return ServiceIdentifier::AccountService; }
    std::int32_t Level() const override { return 110; }
    void Setup() override {}
    runtime::Event<>& OnLoginEvent() override { return login; }
    runtime::Event<>& OnLogoutEvent() override { return logout; }
    std::shared_ptr<const IModelInnerToken> InnerToken() const override { return nullptr; }
    std::shared_ptr<const IModelProfile> Profile() const override {
        // Each call builds a new profile, so callers should compare its contents and not the
        // pointer. Changing loggedIn raises no event; the test invokes login or logout itself.
        return loggedIn ? std::make_shared<CompProfile>() : nullptr;
    }
    // Fails before returning, so a caller sees the 401 inside its own call.
    void RefreshInnerToken(ResultCallable<> callable) override { callable.InvokeFailure(ServiceError(401, "no")); }
    runtime::Json ExtraData() const override { return extra; }

    bool loggedIn = true;
    runtime::Json extra = runtime::Json::object();
    runtime::Event<> login, logout;
};

// A network that keeps each request until the test answers it.
class CompNetwork final : public ITolvaModule, public IRegisterNetwork {
public:
    std::string Identifier() const override { return ServiceIdentifier::Network; }
    std::int32_t Level() const override { return 120; }
    void Setup() override {}
    void SendRequest(std::shared_ptr<TolvaRequestBase> request, ResponseSink sink) override {
        sent.push_back({std::move(request), std::move(sink)});
    }
    // Answers the oldest open request.
    void Answer(const std::string& body) {
        auto call = Take();
        call.sink.Succeed(body);
    }
    void Fail(const ServiceError& error) {
        auto call = Take();
        call.sink.Fail(error);
    }
    struct Call {
        std::shared_ptr<TolvaRequestBase> request;
        ResponseSink sink;
    };
    // Answered calls stay in the list, and answered is the index of the oldest open one. With two
    // requests sent, the first Answer or Fail serves sent[0] and the next serves sent[1].
    std::vector<Call> sent;
    std::size_t answered = 0;

private:
    // Returns a copy, because a sink may send a follow-up request that grows the vector and would
    // invalidate a reference into it. With no open request, at() throws std::out_of_range.
    Call Take() { return sent.at(answered++); }
};

// The platform side, recording; the test presses buttons and fires the countdown's handlers.
class CompPlatform final : public IPlatformComplianceService {
public:
    void StartupAntiAddictionCountdown(std::int32_t seconds, std::function<void()> up,
                                       std::function<void(std::int32_t)> left) override {
        // starts keeps every requested length, while running and the two handlers hold the latest
        // start alone. A restart replaces them without counting as a stop.
        starts.push_back(seconds);
        running = seconds;
        onTimeUp = std::move(up);
        onTimeLeft = std::move(left);
    }
    void StopAntiAddictionCountdown() override {
        ++stops;
        // Clears the running time but keeps the handlers, so a test can still call them after a
        // stop.
        running.reset();
    }
    void ResetComplianceWarning() override { ++resets; }
    void OpenAlertUI(const std::string& title, const std::string& content, const std::string& button,
                     std::function<void()> ok) override {
        alerts.push_back({title, content, button, std::move(ok)});
    }
    // No time passes in this fake: after a start with 60 it reports 60 until the next start or
    // stop, and 0 once stopped. Check running to tell a stopped countdown from one started with 0.
    std::int32_t GetCurrentTimerSeconds() override { return running.value_or(0); }

    struct Alert {
        std::string title, content, button;
        std::function<void()> ok;
    };
    std::vector<std::int32_t> starts;
    std::optional<std::int32_t> running;
    int stops = 0, resets = 0;
    std::vector<Alert> alerts;
    std::function<void()> onTimeUp;
    std::function<void(std::int32_t)> onTimeLeft;
};

}  // namespace zantrel::test
