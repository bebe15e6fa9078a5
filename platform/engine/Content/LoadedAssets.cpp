/*
 * Tracks live asset objects in a mutex-guarded map that Registration members fill on construction
 * and empty on destruction. Listing walks the map and asks each object for its name, instance ID
 * and current size at that moment, so nothing is cached and the results are plain copies.
 */
#include "Content/LoadedAssets.h"

#include <map>
#include <mutex>
#include <utility>

#include "Object.h"

namespace engine {
namespace {

struct Listed {
    const Object* object;
    LoadedAssetType type;
    std::function<std::int64_t()> size;
};

struct Registry {
    std::mutex lock;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, Listed> entries;  // by registration order
};

Registry& R() {
    static Registry& registry = *new Registry;  // outlives the statics that hold assets
    return registry;
}

}  // namespace

LoadedAssets::Registration::Registration(const Object* object, LoadedAssetType type,
                                         std::function<std::int64_t()> size) {
    std::lock_guard lock(R().lock);
    // IDs only grow and are not reused, so the map's key order is the order of registration.
    id_ = ++R().nextId;
    R().entries.emplace(id_, Listed{object, type, std::move(size)});
}

LoadedAssets::Registration::~Registration() {
    std::lock_guard lock(R().lock);
    R().entries.erase(id_);
}

std::vector<LoadedAssets::Entry> LoadedAssets::FindObjectsOfType(LoadedAssetType type) {
    std::vector<Entry> found;
    std::lock_guard lock(R().lock);
    for (const auto& [id, listed] : R().entries) {
        if (listed.type != type) continue;
        // The size callback runs with the lock held, so it must not create or destroy a registered
        // asset, which would lock the same mutex again. The lock also makes a Registration
        // destructor on another thread wait, keeping its entry listed until the walk ends. An
        // empty callback counts as 0 bytes.
        found.push_back({listed.object->GetInstanceID(), listed.object->name(), listed.size ? listed.size() : 0});
    }
    return found;
}

std::size_t LoadedAssets::Count(LoadedAssetType type) {
    std::lock_guard lock(R().lock);
    std::size_t n = 0;
    for (const auto& [id, listed] : R().entries) n += listed.type == type;
    return n;
}

std::string_view LoadedAssets::TypeName(LoadedAssetType type) {
    switch (type) {
        case LoadedAssetType::Texture:
            return "engine::Texture2D";
        case LoadedAssetType::Mesh:
            return "engine::Mesh";
        case LoadedAssetType::Material:
            return "engine::Material";
        case LoadedAssetType::Shader:
            return "engine::Shader";
        case LoadedAssetType::AnimationClip:
            return "engine::AnimationClip";
        case LoadedAssetType::AudioClip:
            return "engine::AudioClip";
        case LoadedAssetType::Font:
            return "engine::Font";
        case LoadedAssetType::TextAsset:
            return "engine::TextAsset";
    }
    // Reached only for a value outside the enumerators; leaving out a default case lets compilers
    // warn when a new kind has no name.
    return "engine::Object";
}

}  // namespace engine
