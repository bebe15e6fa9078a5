#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>

namespace zantrel {

// The ads-attribution service of the mini-game platform. It has no behaviour on this platform:
// every operation does nothing.
class TencentAWSSDKAgent {
public:
    static TencentAWSSDKAgent& Instance() {
        static TencentAWSSDKAgent agent;
        return agent;
    }

    void Init(bool) {}
    void OnShareAppMessage() {}
    void OnShareTimeline() {}
    void OnShareMessageToFriend() {}
    void OnAddToFavorites() {}
    void SetOpenId(const std::string&) {}
    void Track(const std::string&, const std::any&) {}
    void OnAppStart() {}
    void OnRegister() {}
    void OnPurchase(std::int32_t, const std::string&) {}
    void Clear() {}

private:
    TencentAWSSDKAgent() = default;
    std::map<std::string, std::any> properties;
    [[maybe_unused]] bool isInit = false;  // kept with the agent's state; nothing reads it yet
};

}  // namespace zantrel
