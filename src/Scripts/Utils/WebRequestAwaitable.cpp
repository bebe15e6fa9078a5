#include "Scripts/Utils/WebRequestAwaitable.h"

#include <stdexcept>

namespace zantrel {

WebRequestAwaitable::WebRequestAwaitable(std::shared_ptr<engine::WebRequest> request,
                                         std::shared_ptr<engine::WebRequestOperation> operation, std::string refusal)
    : request_(std::move(request)), operation_(std::move(operation)), refusal_(std::move(refusal)) {}

bool WebRequestAwaitable::keepWaiting() const { return operation_ && !operation_->isDone(); }

const std::shared_ptr<engine::WebRequest>& WebRequestAwaitable::Get() const {
    if (!refusal_.empty()) throw std::runtime_error(refusal_);
    if (keepWaiting()) throw std::logic_error("the web request is still running");
    if (!request_ || request_->result() != engine::WebRequest::Result::Success)
        throw std::runtime_error(request_ ? request_->error() : std::string("no web request"));
    return request_;
}

}  // namespace zantrel
