/*
 * Delivers completion to callbacks, either at once or when Complete first runs, and logs what they
 * throw.
 */
#include "Content/AsyncOperation.h"

#include "Debug.h"

namespace engine {

namespace {
void RunGuarded(const AsyncOperation::Callback& cb, AsyncOperation& op) {
    try {
        cb(op);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}
}  // namespace

void AsyncOperation::OnCompleted(Callback callback) {
    if (!callback) return;
    if (done_) {
        RunGuarded(callback, *this);
        return;
    }
    callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    // Taken out of the member before running. A callback that adds another finds done_ set, so the
    // new one runs immediately and this loop is undisturbed.
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (const auto& cb : callbacks) RunGuarded(cb, *this);
}

}  // namespace engine
