#pragma once

#include "Debug.h"

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace zantrel {

// Calls a caller's callback so that its faults stay on the caller's side: an exception is logged
// (one that is no std::exception as "<owner> 回调异常") and goes no further. An empty callback is
// not called.
template <class F, class... Args>
void GuardedCall(std::string_view owner, const F& callback, Args&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    } catch (...) {
        engine::Debug::LogError(std::string(owner) + " 回调异常");
    }
}

}  // namespace zantrel
