#pragma once

#include <cstdint>
#include <string>

#include "NetworkDiagnostics.h"
#include "Runtime/Features/PerfAnalyzerNetwork.h"

namespace zantrel::perfanalyzer {

// The network feature's child that counts the networking layer's own messages. At the low
// profiler level they share one sign per direction; at the high level each is signed by the
// procedure it invokes or by its type. Once running, the report's byte totals come from it only.
// Its handlers run on the networking layer's thread and touch only the parent's queue and atomic
// counters.
class PerfAnalyzerTransportHook final : public AbsPerfAnalyzerNetworkFeature {
public:
    static constexpr const char* kInSign = "Transport_In_Data";
    static constexpr const char* kOutSign = "Transport_Out_Data";

    void OnInMessage(const outside::MessageInfo& info);
    void OnOutMessage(const outside::MessageInfo& info);
    void CheckMessageEvent(PerfAnalyzerNetwork::SendType sendType, const std::string& sign,
                           const outside::MessageInfo& info, bool isAddAll);
    static std::string GetMethodName(const outside::NetworkMessage* message);
    static std::string GetMethodName(std::uint16_t functionHash, const std::string& prefix);
    bool isGetMethodName() const { return isGetMethodName_; }

protected:
    void OnInit() override;
    void OnClear() override;

private:
    bool isGetMethodName_ = false;
    outside::NetworkDiagnostics::Token inToken_ = 0;
    outside::NetworkDiagnostics::Token outToken_ = 0;
};

}  // namespace zantrel::perfanalyzer
