#include "AccountFixture.h"

#include "Account/AccountLogger.h"
#include "Account/AccountSettings.h"
#include "Account/Analysis/InnerAnalysis.h"
#include "Account/Native/NativeBridge.h"
#include "Base64.h"
#include "DataStorage/TolvaDataStorage.h"
#include "ModuleRegister/ModuleRegister.h"

#include <stdexcept>

namespace zantrel::test {

std::string RecordingNetwork::Line(std::size_t n) const {
    const auto& r = *sent.at(n).request;
    return r.Method() + " " + r.Version() + " " + r.Path();
}

std::vector<std::string> RecordingNetwork::Paths() const {
    std::vector<std::string> paths;
    for (const auto& s : sent) paths.push_back(s.request->Path());
    return paths;
}

RecordingNetwork::Sent& RecordingNetwork::Next(const std::string& path) {
    for (auto& s : sent)
        if (!s.answered && s.request->Path() == path) {
            s.answered = true;
            return s;
        }
    throw std::runtime_error("no pending request " + path);
}

void RecordingNetwork::Reply(const std::string& path, const runtime::Json& body) {
    ResponseSink sink = Next(path).sink;
    sink.Succeed(body.is_null() ? std::string() : body.dump());
}

void RecordingNetwork::Fail(const std::string& path, const ServiceError& error) {
    ResponseSink sink = Next(path).sink;
    sink.Fail(error);
}

std::size_t RecordingNetwork::Count(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& s : sent) n += s.request->Path() == path;
    return n;
}

std::size_t RecordingNetwork::Pending() const {
    std::size_t n = 0;
    for (const auto& s : sent) n += !s.answered;
    return n;
}

std::string MakeJwt(const runtime::Json& claims) {
    auto url = [](std::string text) {
        std::string b = runtime::Base64::Encode(text);
        while (!b.empty() && b.back() == '=') b.pop_back();
        for (char& c : b) {
            if (c == '+')
                c = '-';
            else if (c == '/')
                c = '_';
        }
        return b;
    };
    return url(R"({"alg":"HS256","typ":"JWT"})") + "." + url(claims.dump()) + ".c2ln";
}

void AccountTest::ResetAccount() {
    AccountSettings::Reset();
    InnerAnalysis::Reset();
    NativeBridge::SetInstance(nullptr);
    AccountLogger::Reset();
}

void AccountTest::SetUp() {
    SdkCoreTest::SetUp();
    ResetAccount();
    AccountLogger::SetEnable(true);
    config_ = std::make_shared<AccountConfiguration>();
    network_ = std::make_shared<RecordingNetwork>();
    auto& registry = ModuleRegister::Service();
    registry.Register(config_);
    registry.Register(TolvaDataStorage::Service());
    registry.Register(network_);
    registry.Register(std::make_shared<AccountPlatformInfo>());
}

void AccountTest::TearDown() {
    ResetAccount();
    network_.reset();
    config_.reset();
    SdkCoreTest::TearDown();
}

}  // namespace zantrel::test
