#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/AbsPerfAnalyzerFeature.h"

namespace zantrel::perfanalyzer {

// One channel's loss figures in the report: rates in 1/10000, lost periods.
struct NetworkLossDataForID {
    std::string id;
    std::int32_t outLossRate = 0;
    std::vector<std::uint16_t> outLossIndex;
    std::int32_t inLossRate = 0;
    std::vector<std::uint16_t> inLossIndex;
};

// Packet loss per named channel from the sequence indexes the game reports. Each closing frame
// hands every listened channel its next outgoing index; acknowledgements that skip indexes
// count those as lost, and so do gaps in the received indexes. Every entry may be called from
// any thread: one lock guards the channels, the listener list and the list build, and the
// per-period callbacks run outside it.
class PerfAnalyzerPacketLossRate final : public AbsPerfAnalyzerFeature {
public:
    struct NetData {
        std::function<void(std::uint16_t)> outAction;
        std::uint16_t outIndex = 0;
        std::uint16_t receiveOutIndex = 0;
        std::uint16_t outStartFrame = 0;
        std::vector<std::uint16_t> outLossIndexs;
        std::uint16_t inIndex = 0;
        std::uint16_t minInIndex = 0;
        std::uint16_t startInIndex = 0;
        std::vector<std::uint16_t> inLossIndexs;
    };

    static bool IsInit();
    static void OnAddListenerOutLossData(const std::string& id, std::function<void(std::uint16_t)> outAction);
    static void OnRemoveListenerOutLossData(const std::string& id);
    static void OnInNetIndex(const std::string& netId, std::uint16_t inIndex);
    static void OnSetOutLossIndex(const std::string& id, std::uint16_t lossIndex);
    // A copy of the built list (empty when not running).
    static std::vector<NetworkLossDataForID> OnGetNetworkLossList();
    static float OnGetOutLossRate();
    static float OnGetInLossRate();

    void AddListenerOutLossData(const std::string& id, std::function<void(std::uint16_t)> outAction);
    void RemoveListenerOutLossData(const std::string& id);
    void InNetIndex(const std::string& netId, std::uint16_t r);
    void SetOutLossIndex(const std::string& id, std::uint16_t e);
    void SendCheckLossFrameData();
    std::vector<NetworkLossDataForID> GetNetworkLossList();
    // A copy of one channel (a default one when it does not exist), for the console and tests.
    NetData Channel(const std::string& id) const;

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;
    void OnUpdate(bool isChangeFrame) override;

private:
    NetData& GetNetData(const std::string& id);  // lock held
    static void UpdateOutLossData(NetData& channel, std::uint16_t lossIndex);

    mutable std::mutex lock_;
    std::vector<NetworkLossDataForID> lossDataList_;
    std::unordered_map<std::string, NetData> netDatas_;
    std::vector<std::string> netDataKeys_;
    std::vector<std::string> listenernNetIds_;
    float outLossRate_ = 0;
    float inLossRate_ = 0;
};

}  // namespace zantrel::perfanalyzer
