/*
 * Opens bundles, keeps a list of the open ones and turns their entries into shared assets on
 * demand. The three public open calls each build a BundleReader and meet in Open, which refuses a
 * name already open and lists the bundle through a weak pointer, so the list does not keep a
 * bundle alive. Loads find an entry index and end in LoadIndex, which caches the decoded asset by
 * that index. References met while decoding come back through Resolve, first to the same bundle
 * and then to the other open ones. Unload sets unloaded_ before it destroys anything, and the load
 * paths test that flag.
 */
#include "Content/AssetBundle.h"

#include "Content/AssetDecoder.h"
#include "Content/AssetPath.h"
#include "Content/AssetRequest.h"
#include "Content/BundleReader.h"
#include "Content/SceneAsset.h"
#include "Debug.h"
#include "MainThread.h"
#include "SceneManager.h"

#include <algorithm>

namespace engine {
namespace {

// Open bundles; main thread only, like the bundles themselves.
std::vector<std::weak_ptr<AssetBundle>>& OpenBundles() {
    static std::vector<std::weak_ptr<AssetBundle>> open;
    return open;
}

// The kept entries stay in opening order, which decides the bundle that LoadFromAnyBundle asks
// first.
void Prune() {
    auto& open = OpenBundles();
    open.erase(std::remove_if(open.begin(), open.end(), [](const auto& w) { return !IsAlive(w.lock()); }), open.end());
}

}  // namespace

// The base class reads the name before reader is moved from, and the two vectors rely on reader_
// being declared ahead of them. Both vectors are indexed like the table.
AssetBundle::AssetBundle(Key, std::unique_ptr<BundleReader> reader)
    : Object(reader->Name()),
      reader_(std::move(reader)),
      loaded_(reader_->Entries().size()),
      decoding_(reader_->Entries().size(), false) {}

// Defined here because the header only forward-declares BundleReader, and unique_ptr needs the
// complete type to delete it.
AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::Open(std::unique_ptr<BundleReader> reader, const std::string& source) {
    if (!reader) {
        Debug::LogWarning("[AssetBundle] not a bundle: " + source);
        return nullptr;
    }
    if (GetLoaded(reader->Name())) {
        Debug::LogError("[AssetBundle] " + source + " can't be loaded because another bundle named " + reader->Name() +
                        " is already loaded");
        return nullptr;
    }
    auto bundle = std::make_shared<AssetBundle>(Key{}, std::move(reader));
    Prune();
    OpenBundles().push_back(bundle);
    // Has to follow make_shared: RegisterScenes calls shared_from_this, which does not work inside
    // the constructor.
    if (bundle->isStreamedSceneAssetBundle()) bundle->RegisterScenes();
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
    return Open(BundleReader::OpenFile(path), path.string());
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
    return Open(BundleReader::OpenMemory(std::move(bytes)), "(memory)");
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromVerifiedMemory(std::vector<uint8_t> bytes) {
    return Open(BundleReader::OpenMemory(std::move(bytes), false), "(memory)");
}

// Returns strong pointers in a separate vector, so callers can unload bundles while they loop
// without disturbing the list underneath.
std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    Prune();
    std::vector<std::shared_ptr<AssetBundle>> out;
    for (const auto& w : OpenBundles())
        if (auto b = w.lock(); b && !b->unloaded_) out.push_back(std::move(b));
    return out;
}

std::shared_ptr<AssetBundle> AssetBundle::GetLoaded(std::string_view bundleName) {
    for (auto& b : GetAllLoadedAssetBundles())
        if (b->reader_->Name() == bundleName) return b;
    return nullptr;
}

std::shared_ptr<Asset> AssetBundle::LoadFromAnyBundle(std::string_view fullPath) {
    for (auto& b : GetAllLoadedAssetBundles()) {
        auto index = b->reader_->Find(fullPath);
        // Find also matches file names and stems, so the path is compared again. Asking for
        // "Main.prefab" may find "Assets/Base/Main.prefab", which differs and is skipped. The
        // first bundle with the exact path answers, even if its load gives none.
        if (index && b->reader_->Entries()[*index].path == fullPath) return b->LoadIndex(*index);
    }
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
    for (auto& b : GetAllLoadedAssetBundles()) b->Unload(unloadAllLoadedObjects);
}

bool AssetBundle::Contains(std::string_view name) const { return !unloaded_ && reader_->Find(name).has_value(); }

// Unload leaves the reader in place, so the names can still be listed afterwards.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    for (const auto& e : reader_->Entries()) out.push_back(e.path);
    return out;
}

bool AssetBundle::isStreamedSceneAssetBundle() const { return reader_->IsScene(); }

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> out;
    for (const auto& e : reader_->Entries())
        if (e.kind == AssetKind::Scene) out.push_back(e.path);
    return out;
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name) {
    if (unloaded_) {
        Debug::LogError(fmt::format("[AssetBundle] {}: already unloaded, cannot load {}", reader_->Name(), name));
        return nullptr;
    }
    // This test is absent from LoadIndex, which is how the loaders set up by RegisterScenes can
    // still decode their entries.
    if (isStreamedSceneAssetBundle()) {
        Debug::LogError(
            fmt::format("[AssetBundle] {}: assets cannot be loaded from a scene bundle ({})", reader_->Name(), name));
        return nullptr;
    }
    auto index = reader_->Find(name);
    if (!index) {
        Debug::LogError(fmt::format("[AssetBundle] {}: no asset named {}", reader_->Name(), name));
        return nullptr;
    }
    return LoadIndex(*index);
}

std::shared_ptr<Asset> AssetBundle::LoadIndex(size_t index) {
    if (unloaded_) return nullptr;
    // A cached asset that has since been destroyed fails this test and is decoded afresh.
    if (IsAlive(loaded_[index])) return loaded_[index];
    const BundleEntry& entry = reader_->Entries()[index];
    // If A refers to B and B back to A, the inner request for A arrives here with A's flag still
    // set and gets none instead of recursing without end.
    if (decoding_[index]) {
        Debug::LogError(
            fmt::format("[AssetBundle] {}: {} refers to itself while loading", reader_->Name(), entry.path));
        return nullptr;
    }
    auto bytes = reader_->Read(index);
    if (!bytes) {
        Debug::LogError(fmt::format("[AssetBundle] {}: entry {} is damaged", reader_->Name(), entry.path));
        return nullptr;
    }
    // Held weakly so that a resolver kept beyond this call does not keep the bundle alive. Once
    // the bundle is gone, paths are looked up in the other open bundles.
    std::weak_ptr<AssetBundle> weak = std::static_pointer_cast<AssetBundle>(shared_from_this());
    AssetResolver resolver = [weak](std::string_view path) -> std::shared_ptr<Asset> {
        auto self = weak.lock();
        return self ? self->Resolve(path) : AssetBundle::LoadFromAnyBundle(path);
    };
    std::string error;
    decoding_[index] = true;
    auto asset = AssetDecoder::Decode(entry.path, entry.kind, std::move(*bytes), resolver, &error);
    decoding_[index] = false;
    if (!asset) {
        Debug::LogError(fmt::format("[AssetBundle] {}: {}", reader_->Name(), error));
        return nullptr;
    }
    // The bundle may have been unloaded by code that ran while decoding.
    if (unloaded_) return nullptr;
    // Stored only on success, so a failed entry is read and decoded again at the next request.
    loaded_[index] = asset;
    return asset;
}

// The own bundle matches by any of the three names, the others by full path only. An entry found
// here that fails to load gives none and is not sought elsewhere.
std::shared_ptr<Asset> AssetBundle::Resolve(std::string_view path) {
    if (!unloaded_) {
        if (auto index = reader_->Find(path)) return LoadIndex(*index);
    }
    return LoadFromAnyBundle(path);
}

std::shared_ptr<AssetRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
    auto request = std::make_shared<AssetRequest>();
    std::weak_ptr<AssetBundle> weak = std::static_pointer_cast<AssetBundle>(shared_from_this());
    // The name is copied because the caller's view may be gone when the task runs. The weak
    // pointer lets the bundle go while the request waits.
    MainThread::Post([weak, request, name = std::string(name)] {
        auto self = weak.lock();
        request->Finish(self && !self->unloaded_ ? self->LoadAsset(name) : nullptr);
    });
    return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloaded_) return;
    // Set first, so code run by the destruction below already sees a closed bundle, and a nested
    // Unload returns at once.
    unloaded_ = true;
    // Moved to a local so that nothing reached from DestroyImmediate can change the vector being
    // looped over. The member gets its full size back, filled with nulls.
    auto loaded = std::move(loaded_);
    loaded_.assign(reader_->Entries().size(), nullptr);
    if (unloadAllLoadedObjects)
        for (auto& asset : loaded)
            if (asset) Object::DestroyImmediate(asset);
    Object::DestroyImmediate(shared_from_this());
    Prune();
}

void AssetBundle::RegisterScenes() {
    std::weak_ptr<AssetBundle> weak = std::static_pointer_cast<AssetBundle>(shared_from_this());
    for (size_t i = 0; i < reader_->Entries().size(); ++i) {
        const BundleEntry& e = reader_->Entries()[i];
        if (e.kind != AssetKind::Scene) continue;
        const std::string sceneName(AssetPath::Stem(e.path));
        // Caught per scene, so one refused registration does not stop the remaining ones.
        try {
            SceneManager::RegisterScene(sceneName, [weak, i, sceneName](Scene&) {
                auto self = weak.lock();
                // The scene is decoded when this callback runs, not at registration. LoadIndex
                // caches it, so a later run builds from the same SceneAsset while that is alive.
                auto scene =
                    self && !self->unloaded_ ? std::dynamic_pointer_cast<SceneAsset>(self->LoadIndex(i)) : nullptr;
                if (!scene) {
                    Debug::LogError("[AssetBundle] scene " + sceneName +
                                    ": its bundle was unloaded or it does not decode");
                    return;
                }
                scene->Build();
            });
        } catch (const std::exception& ex) {
            Debug::LogWarning("[AssetBundle] scene " + sceneName + " not registered: " + ex.what());
        }
    }
}

}  // namespace engine
