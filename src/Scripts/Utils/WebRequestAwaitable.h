#pragma once

#include "CustomYieldInstruction.h"
#include "Networking/WebRequest.h"

#include <memory>
#include <string>

namespace zantrel {

// A sent web request as a routine awaits it (`co_await awaitable`), then reads its outcome with
// Get(): the request itself when it succeeded, else an exception carrying the request's error
// text. The request stays the caller's to release. Main thread only.
class WebRequestAwaitable final : public engine::CustomYieldInstruction {
public:
    // A refusal (the request could not be sent) makes an awaitable that is done and fails with it.
    WebRequestAwaitable(std::shared_ptr<engine::WebRequest> request,
                        std::shared_ptr<engine::WebRequestOperation> operation, std::string refusal = {});

    bool keepWaiting() const override;
    bool completesOnce() const override { return true; }
    bool isDone() const { return !keepWaiting(); }
    // Throws std::runtime_error(error text) for a failed request and std::logic_error while running.
    const std::shared_ptr<engine::WebRequest>& Get() const;

private:
    std::shared_ptr<engine::WebRequest> request_;
    std::shared_ptr<engine::WebRequestOperation> operation_;
    std::string refusal_;
};

}  // namespace zantrel
