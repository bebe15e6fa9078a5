#pragma once

#include "Scripts/Utils/WebRequestAwaitable.h"

#include <memory>

namespace zantrel {

// Web requests for code written with awaits (the game-info fetch):
//
//     auto request = engine::WebRequest::Get(url);
//     request->SetTimeout(5);
//     auto pending = WebRequestExtensions::SendWebRequestAsync(request);
//     co_await pending;
//     try { Use(pending->Get()->text()); } catch (const std::exception& e) { ... e.what() ... }
//
// Main thread only.
class WebRequestExtensions {
public:
    WebRequestExtensions() = delete;

    // Sends the request. A request that cannot be sent (already sent or released) completes at
    // once as failed, with the reason as its error.
    static std::shared_ptr<WebRequestAwaitable> SendWebRequestAsync(std::shared_ptr<engine::WebRequest> request);
};

}  // namespace zantrel
