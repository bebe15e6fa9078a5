#include "Runtime/LiveLink/PrefWebSocketClient.h"

#include "Runtime/LiveLink/PrefWSSocketClientStandard.h"

namespace zantrel::perfanalyzer {

std::unique_ptr<IPrefWebSocketClient> PrefWebSocketClient::Create() {
    return std::make_unique<PrefWSSocketClientStandard>();
}

PrefWebSocketClient::PrefWebSocketClient() : PrefWebSocketClient(Create()) {}

PrefWebSocketClient::PrefWebSocketClient(std::unique_ptr<IPrefWebSocketClient> inner) : innerClient_(std::move(inner)) {
    innerClient_->OnOpen.Add([this] { OnOpen.Invoke(); });
    innerClient_->OnMessage.Add([this](const std::string& text) { OnMessage.Invoke(text); });
    innerClient_->OnError.Add([this](const std::string& error) { OnError.Invoke(error); });
    innerClient_->OnClose.Add([this] { OnClose.Invoke(); });
}

// The inner client goes first, so no relay runs on a half-destroyed facade.
PrefWebSocketClient::~PrefWebSocketClient() { innerClient_.reset(); }

}  // namespace zantrel::perfanalyzer
