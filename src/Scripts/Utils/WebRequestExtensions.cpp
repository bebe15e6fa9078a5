#include "Scripts/Utils/WebRequestExtensions.h"

#include <stdexcept>

namespace zantrel {

std::shared_ptr<WebRequestAwaitable> WebRequestExtensions::SendWebRequestAsync(
    std::shared_ptr<engine::WebRequest> request) {
    if (!request) return std::make_shared<WebRequestAwaitable>(nullptr, nullptr, "no web request");
    try {
        return std::make_shared<WebRequestAwaitable>(request, request->SendWebRequest());
    } catch (const std::logic_error& e) {  // sent or released before
        return std::make_shared<WebRequestAwaitable>(std::move(request), nullptr, e.what());
    }
}

}  // namespace zantrel
