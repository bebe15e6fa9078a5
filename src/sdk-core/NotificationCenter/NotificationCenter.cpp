#include "NotificationCenter/NotificationCenter.h"

#include "Logger/Logger.h"

#include <algorithm>

namespace zantrel {

void ReportPayloadConversionError(const std::string& identifier, const std::string& reason) {
    Logger::Error("NotificationKey<" + identifier + ">.Wapper - " + reason);
}

NotificationCenter& NotificationCenter::Default() {
    // Never destroyed: services held by other statics remove their observers from their
    // destructors at exit, which may run after this object's would have.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

void NotificationCenter::Register(const void* observer, const std::string& name, Handler handler) {
    std::lock_guard lock(lock_);
    auto& list = handlers_[name];
    for (const auto& entry : list)
        if (entry.observer == observer) return;
    list.push_back({observer, std::move(handler)});
}

void NotificationCenter::AddObserver(const void* observer, const std::string& name, std::function<void()> handler) {
    Register(observer, name, [handler = std::move(handler)](const std::any&) {
        if (handler) handler();
    });
}

void NotificationCenter::AddObserver(const void* observer, const std::string& name, Handler handler) {
    Register(observer, name, std::move(handler));
}

void NotificationCenter::AddObserver(const void* observer, const NotificationKey<>& key,
                                     std::function<void()> handler) {
    AddObserver(observer, key.Identifier, std::move(handler));
}

void NotificationCenter::RemoveObserver(const void* observer, const std::string& name) {
    std::lock_guard lock(lock_);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return;
    std::erase_if(it->second, [&](const ObserverHandler& entry) { return entry.observer == observer; });
    if (it->second.empty()) handlers_.erase(it);
}

void NotificationCenter::RemoveObserverAll(const void* observer) {
    std::lock_guard lock(lock_);
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        std::erase_if(it->second, [&](const ObserverHandler& entry) { return entry.observer == observer; });
        it = it->second.empty() ? handlers_.erase(it) : std::next(it);
    }
}

void NotificationCenter::Post(const std::string& name, const std::any& data) {
    std::vector<ObserverHandler> copy;
    {
        std::lock_guard lock(lock_);
        auto it = handlers_.find(name);
        if (it == handlers_.end()) return;
        copy = it->second;
    }
    for (const auto& entry : copy) {
        try {
            if (entry.handler) entry.handler(data);
        } catch (const std::exception& e) {
            Logger::Error(std::string("Notification handler error: ") + e.what());
        } catch (...) {
            Logger::Error("Notification handler error: unknown exception");
        }
    }
}

std::size_t NotificationCenter::NameCount() const {
    std::lock_guard lock(lock_);
    return handlers_.size();
}

std::size_t NotificationCenter::ObserverCount(const std::string& name) const {
    std::lock_guard lock(lock_);
    auto it = handlers_.find(name);
    return it == handlers_.end() ? 0 : it->second.size();
}

void NotificationCenter::Reset() {
    std::lock_guard lock(lock_);
    handlers_.clear();
}

}  // namespace zantrel
