/*
 * Subscribes to the networking layer's message diagnostics and passes each message's byte count to
 * the parent network feature under a text key. Both handlers go through CheckMessageEvent, which
 * chooses the key: the fixed sign of the direction, or a name worked out from the message. The
 * tokens taken in OnInit are what OnClear needs to unsubscribe.
 */
#include "Runtime/Features/PerfAnalyzerTransportHook.h"

namespace zantrel::perfanalyzer {

void PerfAnalyzerTransportHook::OnInit() {
    // Set before the handlers are registered, since they read this plain bool from another thread.
    // A later change of level has no effect until the next OnInit.
    isGetMethodName_ = PerfAnalyzer::ProfilerLevel() == PerfAnalyzer::ProfilerLevelEnum::HighLevel;
    parent()->SetCheckByteCount(PerfAnalyzerNetwork::ByteCountEnum::Feature);
    inToken_ = outside::NetworkDiagnostics::AddInMessageHandler([this](const auto& info) { OnInMessage(info); });
    outToken_ = outside::NetworkDiagnostics::AddOutMessageHandler([this](const auto& info) { OnOutMessage(info); });
}

void PerfAnalyzerTransportHook::OnClear() {
    // Returns once no handler runs any more, so the parent can go.
    outside::NetworkDiagnostics::RemoveInMessageHandler(inToken_);
    outside::NetworkDiagnostics::RemoveOutMessageHandler(outToken_);
    inToken_ = outToken_ = 0;
}

void PerfAnalyzerTransportHook::OnInMessage(const outside::MessageInfo& info) {
    CheckMessageEvent(PerfAnalyzerNetwork::SendType::In, kInSign, info, true);
}

void PerfAnalyzerTransportHook::OnOutMessage(const outside::MessageInfo& info) {
    CheckMessageEvent(PerfAnalyzerNetwork::SendType::Out, kOutSign, info, true);
}

void PerfAnalyzerTransportHook::CheckMessageEvent(PerfAnalyzerNetwork::SendType sendType, const std::string& sign,
                                                  const outside::MessageInfo& info, bool isAddAll) {
    auto* network = parent();
    if (!network) return;
    if (isGetMethodName_) {
        network->CheckFeatureMessageData(sendType, GetMethodName(info.message.get()), info.bytes, isAddAll);
    } else {
        network->CheckFeatureMessageData(sendType, sign, info.bytes, isAddAll);
    }
}

std::string PerfAnalyzerTransportHook::GetMethodName(const outside::NetworkMessage* message) {
    if (!message) return {};
    if (auto* command = dynamic_cast<const outside::CommandMessage*>(message)) {
        return GetMethodName(command->functionHash, "InvokeCmd");
    }
    if (auto* rpc = dynamic_cast<const outside::RpcMessage*>(message))
        return GetMethodName(rpc->functionHash, "InvokeRpc");
    return message->TypeName();
}

std::string PerfAnalyzerTransportHook::GetMethodName(std::uint16_t functionHash, const std::string& prefix) {
    const auto invoker = outside::RemoteProcedureCalls::GetInvokerForHash(functionHash);
    // An unknown hash gives an empty name. The bytes are still handed to the parent, because
    // CheckMessageEvent does not test the name.
    if (!invoker) return {};
    const std::string& name = invoker->methodName;
    // With the prefix InvokeCmd, the method name InvokeCmdMove becomes Move; a name that does not
    // start with the prefix is returned whole.
    if (name.compare(0, prefix.size(), prefix) == 0) return name.substr(prefix.size());
    return name;
}

}  // namespace zantrel::perfanalyzer
