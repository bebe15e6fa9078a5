#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpTransport.h"
#include "Json.h"

namespace zantrel::perfanalyzer {

// The remote configuration of one analyzer start. It asks the analysis server once (GET
// "1.0/report/get_config" with the device description, header "Authorization" = the client
// token, 10 s), retries a failed attempt three times (so at most four attempts, each sent
// 0.5 s after it was begun), and from the reply learns which switches the server closes,
// the server's device level and clock. Then it calls exactly one of its callbacks, from its
// per-frame step: start (with the switch table built) or quit (four failures, or the server
// sent "-1"). Every switch is open unless the reply closes it; ids 1 to 3 cannot be closed.
//
// Main thread only: responses are handed to the main thread before they are read.
// Create it with std::make_shared (its per-frame step keeps itself alive while it runs the
// callbacks, which may drop the last owner).
class PerfanalyzerConfigManager : public std::enable_shared_from_this<PerfanalyzerConfigManager> {
public:
    enum class UrlState { Wait = 0, GettIng = 1, Success = 2, Error = 3 };

    struct FuncData {
        int id = 0;
        std::string sign;
        std::string value;  // "1" open, "0" closed
    };

    using Completion = std::function<void(net::HttpResponse)>;
    // Sends one request; the completion runs later, once, on the main thread.
    using Transport = std::function<void(net::HttpRequest, Completion)>;

    static constexpr int kMaxRetryCount = 3;
    static constexpr double kFetchDelaySeconds = 0.5;
    static constexpr int kTimeoutMs = 10000;

    // Registers the per-frame step and begins the first attempt. Without a transport the
    // manager owns an HTTP transport (its worker is joined by Clear) unless tests installed
    // one with SetTransportOverride.
    PerfanalyzerConfigManager(std::function<void()> onStartFeature, std::function<void()> onQuit,
                              Transport transport = {});
    ~PerfanalyzerConfigManager();
    PerfanalyzerConfigManager(const PerfanalyzerConfigManager&) = delete;
    PerfanalyzerConfigManager& operator=(const PerfanalyzerConfigManager&) = delete;

    // Tests: the transport that managers made afterwards use; empty restores real HTTP.
    static void SetTransportOverride(Transport transport);

    void OnUpdate(float deltaTime);

    // The first row with that sign or id is open; true when no row matches.
    bool CheckOpen(std::string_view sign) const;
    bool CheckOpen(int id) const;
    // False while no configuration manager is initialised.
    static bool OnCheckOpen(std::string_view sign);
    static bool OnCheckOpen(int id);
    static PerfanalyzerConfigManager* Manager();

    void SetFeatureClose(int id);
    void Quit();
    // Forgets the callbacks, drops a request in flight, leaves the update register and empties
    // the table.
    void Clear();

    UrlState State() const { return upLoadState_; }
    int CurrentRetryCount() const { return currentRetryCount_; }
    const std::string& FeatureInfo() const { return getFeatureInfo_; }
    const std::string& LastErrorMessage() const { return lastErrorMessage_; }
    const std::vector<FuncData>& FuncDatas() const { return funcDatas_; }
    // The configuration URL with the device description.
    std::string RequestUrl() const;

    // The 31 switches, all open.
    static std::vector<FuncData> InitFunc();
    // A reply value as text: JSON numbers and strings with the same digits read the same.
    static std::string ValueText(const runtime::Json& value);

private:
    void GetSystemInfo();
    void BeginFetch();
    void GetConfig();
    void GetConfigForWebGL();
    void Send();
    void OnResponse(net::HttpResponse response);
    void CheckRequestState();
    void UpdateCheckFunc();
    void OnRequestError(const std::string& errorMessage);
    bool SerializeConfig(const std::string& info);
    void CheckOpenFeature(const std::string& openFeature);

    std::vector<FuncData> funcDatas_;
    std::function<void()> onStartFeature_;
    std::function<void()> onQuit_;
    UrlState upLoadState_ = UrlState::Wait;
    std::string getFeatureInfo_;
    std::string deviceModel_;
    std::string deviceSoc_;
    int systemMemorySize_ = 0;
    int processorFrequency_ = 0;
    int processorCount_ = 0;
    std::string lastErrorMessage_;
    int currentRetryCount_ = 0;
    bool isWebGLPlatform_ = false;

    Transport transport_;
    std::unique_ptr<net::HttpTransport> http_;
    std::shared_ptr<char> life_;  // completions of a cleared manager see it expired
    bool requestInFlight_ = false;
    bool sendPending_ = false;
    double sendAt_ = 0.0;
    std::optional<net::HttpResponse> webResponse_;
    bool cleared_ = false;
};

}  // namespace zantrel::perfanalyzer
