#include "internal/Utils/TolvaDBNotificationCenter.h"

#include <functional>
#include <utility>
#include <vector>

namespace zantrel::tolvadb {

TolvaDBNotificationCenter& TolvaDBNotificationCenter::Default() {
    // Never destroyed: agents held by other statics remove their observers during exit.
    static auto* instance = new TolvaDBNotificationCenter;
    return *instance;
}

int32_t TolvaDBNotificationCenter::KeyOf(const void* observer) {
    const auto h = static_cast<uint64_t>(std::hash<const void*>{}(observer));
    return static_cast<int32_t>(static_cast<uint32_t>(h ^ (h >> 32)));
}

void TolvaDBNotificationCenter::AddObserver(const void* observer, const std::string& name, Action action) {
    if (!action) return;
    AddObserver(observer, name,
                ValueAction([action = std::move(action)](const TolvaDBNotificationValue&) { action(); }));
}

void TolvaDBNotificationCenter::AddObserver(const void* observer, const std::string& name, ValueAction action) {
    if (!observer || name.empty() || !action) return;
    actions_[name].insert_or_assign(KeyOf(observer), std::move(action));
}

void TolvaDBNotificationCenter::RemoveObserver(const void* observer) {
    if (!observer) return;
    const int32_t key = KeyOf(observer);
    for (auto& [name, observers] : actions_) observers.erase(key);
}

void TolvaDBNotificationCenter::RemoveObserver(const void* observer, const std::string& name) {
    if (!observer) return;
    if (auto it = actions_.find(name); it != actions_.end()) it->second.erase(KeyOf(observer));
}

void TolvaDBNotificationCenter::Post(const std::string& name) { Post(name, TolvaDBNotificationValue::Empty()); }

void TolvaDBNotificationCenter::Post(const std::string& name, const TolvaDBNotificationValue& value) {
    const auto it = actions_.find(name);
    if (it == actions_.end()) return;
    // A copy, so that an action may add or remove observers.
    std::vector<ValueAction> snapshot;
    snapshot.reserve(it->second.size());
    for (const auto& [key, action] : it->second) snapshot.push_back(action);
    for (const auto& action : snapshot) action(value);
}

void TolvaDBNotificationCenter::Clear() { actions_.clear(); }

}  // namespace zantrel::tolvadb
