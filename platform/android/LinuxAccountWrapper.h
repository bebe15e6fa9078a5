#pragma once

#include "NativeAccountWrapper.h"
#include "NativeLooper.h"

#include "Json.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace android {

class EncryptedStore;

// What the carrier kit and the account wrapper of this machine answer, read from the accounts
// file the local account server reads too ({"carrierCode": "600000", ...}; other keys are the
// server's). The file comes from the environment variable GRINTAX_ACCOUNTS_FILE when set.
struct LinuxAccountScript {
    static constexpr const char* kEnvironmentVariable = "GRINTAX_ACCOUNTS_FILE";
    static constexpr const char* kSuccessCode = "600000";

    std::string carrierCode = kSuccessCode;    // the carrier kit's outcome
    std::string carrierPhone = "13800138000";  // the number a successful one-tap vouches for

    // Defaults when the file is absent or unreadable (a broken file is logged).
    static LinuxAccountScript FromFile(const std::filesystem::path& file);
    static LinuxAccountScript FromEnvironment();
    // {"code", "msg"} of the outcome, with "token" ("onetap:<phone>") on success.
    runtime::Json CarrierResult() const;
};

// NativeAccountWrapper on this machine. Authorisation answers with identities the local account
// server accepts: the guest id kept in the encrypted store of "<persistentDataPath>/NativeSdk",
// provider identities derived from the device id (stable per machine and package), and for the
// carrier (13) the page-shown result "600001" and then the scripted outcome on the same callback.
// Answers come on the wrapper's own thread. Once analysis is enabled, events are appended as JSON
// lines to "<dataFolder>/sdk_analysis.jsonl"; the key secret is never written or recorded. Every
// call is recorded (method and arguments) for tests and a person. Thread-safe.
class LinuxAccountWrapper final : public NativeAccountWrapper {
public:
    static constexpr const char* kGuestIdKey = "NativeAccount.GuestId";
    static constexpr const char* kAnalysisFileName = "sdk_analysis.jsonl";
    static constexpr const char* kGuestChannel = "android";

    struct Options {
        std::filesystem::path dataFolder;          // empty: "<persistentDataPath>/NativeSdk"
        std::function<std::string()> deviceId;     // seed of provider identities; empty: the SDK wrapper's id
        std::optional<LinuxAccountScript> script;  // none: LinuxAccountScript::FromEnvironment()
    };
    struct Call {
        std::string method;
        runtime::Json args;  // array, in call order; secrets left out
    };

    LinuxAccountWrapper();
    explicit LinuxAccountWrapper(Options options);
    ~LinuxAccountWrapper() override;

    void Initialize() override;
    void Authorize(std::int32_t provider, std::shared_ptr<NativeCallback> callback) override;
    void RegenerateGuestId() override;
    void OpenConsumerService(const std::string& url) override;
    void ShowToast(const std::string& message) override;
    void EnableAnalysis(const std::string& configJson) override;
    void ReportAnalysisEvent(const std::string& eventName, const std::string& paramsJson) override;
    void OpenWeChatMiniGame(const std::string& configJson) override;
    // The page of LinuxUserCenterKit (its scripted steps).
    void OpenUserCenter(std::shared_ptr<NativeUserCenter> handler) override;

    std::vector<Call> calls() const;
    std::filesystem::path analysisFile() const;
    // The stored guest id, made on first use.
    std::string GuestId();
    // Runs on the wrapper's thread after everything posted so far (tests wait on it).
    void WhenIdle(std::function<void()> done);

private:
    void Record(std::string method, runtime::Json args);
    std::filesystem::path DataFolder() const;
    EncryptedStore& Store();
    std::string Identity(std::int32_t provider);
    const LinuxAccountScript& Script();

    Options options_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::shared_ptr<EncryptedStore> store_;
    std::optional<LinuxAccountScript> script_;
    bool analysisEnabled_ = false;
    std::string analysisAppId_;
    NativeLooper looper_;  // last: joined before the state goes
};

}  // namespace android
