#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ABTest/ABExperiment.h"

namespace zantrel::tolvadb::abtest {

class ABTestNetworkComponent;

// The A/B client: the server host, the experiments of the last applied answer, cached for 600 s,
// and the readers over them. Answers are applied as they complete (overlapping fetches: the
// last one wins). Time comes from an injectable clock (milliseconds since 1970, UTC), which also
// stamps the requests. Main thread.
class ABTestService {
public:
    using Clock = std::function<int64_t()>;
    using Completed = std::function<void(bool success)>;

    static constexpr const char* APIPath = "/api/v1/abtest/client/experiments";
    static constexpr int64_t kFetchIntervalSeconds = 600;

    static ABTestService& Instance();
    // A new service (tests): empty cache, no host, the system clock.
    static void ResetForTests();

    int32_t FetchTimeOut = 30;
    std::string ServerHost;

    // Trimmed; empty: error "A/B 测试服务器地址不能为空" and the host stays; without an http or
    // https scheme (any case) "https://" is put in front.
    void SetServerHost(std::string_view host);
    std::string ABTestAPIPath() const { return ServerHost + APIPath; }

    // From the analytics agent at each request.
    std::string KeyID() const;
    std::string KeySecret() const;
    std::string GetDeviceId() const;
    std::string GetUserId() const;
    std::string GetAccountId() const;

    // The cache when it is fresh (onCompleted(true) at once), else a request. Without a host:
    // error "请先设置 A/B 测试服务器地址" and onCompleted is not called.
    void FetchExperiments(Completed onCompleted);
    // Always a request.
    void ForcedUpdateExperiments(Completed onCompleted);
    // Applies one answer to the cache (the request's completion).
    void ApplyAnswer(const std::string& text, bool success);

    std::vector<ABExperiment> GetExperiments() const;
    std::optional<ABExperiment> GetExperiment(std::string_view experimentId) const;
    std::vector<ABExperiment> GetExperimentsByVariable(std::string_view variableKey) const;

    void SetComponent(std::shared_ptr<ABTestNetworkComponent> component);
    std::shared_ptr<ABTestNetworkComponent> NetworkComponent() const;

    void SetClock(Clock unixMillis);
    int64_t NowMillis() const;
    int64_t lastFetchTime() const { return _lastFetchTime; }

private:
    void Request(Completed onCompleted);
    bool Prepare();

    int64_t _lastFetchTime = 0;  // Unix seconds of the last applied answer; 0: never
    std::vector<ABExperiment> _experiments;
    std::weak_ptr<ABTestNetworkComponent> networkComponent_;
    Clock clock_;
};

}  // namespace zantrel::tolvadb::abtest
