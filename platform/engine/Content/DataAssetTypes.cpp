/*
 * Keeps a process-wide map from type name to factory, with one mutex guarding every access. Create
 * looks a name up under the lock but runs the factory outside it, and falls back to a plain
 * DataAsset, so its callers get an object even for unknown or failing kinds.
 */
#include "Content/DataAssetTypes.h"

#include "Content/DataAsset.h"
#include "Debug.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, DataAssetTypes::Factory, std::less<>> factories;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

}  // namespace

void DataAssetTypes::Register(std::string type, Factory factory) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.factories.insert_or_assign(std::move(type), std::move(factory));
}

bool DataAssetTypes::Unregister(std::string_view type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(type);
    if (it == r.factories.end()) return false;
    r.factories.erase(it);
    return true;
}

bool DataAssetTypes::Contains(std::string_view type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.factories.find(type) != r.factories.end();
}

std::shared_ptr<DataAsset> DataAssetTypes::Create(std::string_view type) {
    Factory factory;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        // The factory is copied out so that it can run unlocked; one that called back into this
        // registry would otherwise deadlock on the non-recursive mutex. The copy also stays valid
        // if the name is unregistered meanwhile.
        if (auto it = r.factories.find(type); it != r.factories.end()) factory = it->second;
    }
    // An empty function, whether from an unknown name or registered as such, skips straight to the
    // plain asset without a log line.
    if (factory) {
        try {
            if (auto asset = factory()) return asset;
            Debug::LogError(fmt::format("[Content] data asset factory for {} returned none", type));
        } catch (const std::exception& e) {
            Debug::LogError(fmt::format("[Content] data asset factory for {} failed: {}", type, e.what()));
        } catch (...) {
            Debug::LogError(fmt::format("[Content] data asset factory for {} failed", type));
        }
    }
    return std::make_shared<DataAsset>();
}

std::vector<std::string> DataAssetTypes::Names() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& [name, f] : r.factories) out.push_back(name);
    return out;
}

void DataAssetTypes::Clear() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.factories.clear();
}

}  // namespace engine
