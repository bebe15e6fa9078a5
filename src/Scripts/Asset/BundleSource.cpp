/*
 * Finds, opens and remembers asset bundles, with all bookkeeping in one static State that no lock
 * guards. A request enters at LoadAB, which answers from the open table, joins a load already
 * running, or registers a new one, loads the dependencies and hands the search to RequestLoadAB.
 * That routine tries the sources in turn, with DownloadFromRemote as the last resort. A search
 * that has set its progress flag ends in DownloadInEnd, and a bundle it found must go through
 * Record first, because a waiting routine reads the open table once the flag is gone.
 */
#include "Scripts/Asset/BundleSource.h"
#include "Format.h"

#include "UrlText.h"

#include "Scripts/Asset/GuardedCall.h"
#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/CdnFetch.h"
#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Asset/LocalAssetCache.h"
#include "Scripts/Utils/AssetManifest.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Content/AssetBundle.h"
#include "Debug.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace zantrel {
namespace {

namespace fs = std::filesystem;

struct State {
    std::map<std::string, std::shared_ptr<engine::AssetBundle>, std::less<>> loadBundles;
    // An entry lasts from LoadAB's registration until just before its callbacks run. It exists
    // even when no caller left a callback, so the key alone means "loading".
    std::map<std::string, std::vector<BundleSource::BundleCallback>, std::less<>> loadingBundles;
    // Set only once the dependencies are done and the sources are being searched, so a name can be
    // in loadingBundles and not yet here.
    std::map<std::string, bool, std::less<>> downloadInProgress;
    std::shared_ptr<AssetManifest> manifest;
};

State& S() {
    static State state;
    return state;
}

void Call(const BundleSource::BundleCallback& callback, const std::shared_ptr<engine::AssetBundle>& bundle) {
    GuardedCall("[AssetManager]", callback, bundle);
}

bool InProgress(std::string_view name) {
    auto it = S().downloadInProgress.find(name);
    return it != S().downloadInProgress.end() && it->second;
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

// Looks the name up and drops an entry whose bundle is no longer alive, so the next request loads
// it afresh instead of receiving a dead object.
std::shared_ptr<engine::AssetBundle> BundleSource::GetLoaded(std::string_view name) {
    auto it = S().loadBundles.find(name);
    if (it == S().loadBundles.end()) return nullptr;
    if (!engine::IsAlive(it->second)) {  // closed behind our back
        S().loadBundles.erase(it);
        return nullptr;
    }
    return it->second;
}

// Builds a separate list, so a caller may unload bundles while walking it. Dead entries are left
// out here but stay in the table until GetLoaded meets them.
std::vector<std::pair<std::string, std::shared_ptr<engine::AssetBundle>>> BundleSource::LoadedBundles() {
    std::vector<std::pair<std::string, std::shared_ptr<engine::AssetBundle>>> bundles;
    for (const auto& [name, bundle] : S().loadBundles)
        if (engine::IsAlive(bundle)) bundles.emplace_back(name, bundle);
    return bundles;
}

// An empty bundle is ignored, so a failed load can be passed in without creating an entry. An
// existing entry is replaced without being unloaded.
void BundleSource::Record(const std::string& name, std::shared_ptr<engine::AssetBundle> bundle) {
    if (bundle) S().loadBundles[name] = std::move(bundle);
}

bool BundleSource::IsLoading(std::string_view name) { return S().loadingBundles.contains(name); }

void BundleSource::SetManifest(std::shared_ptr<AssetManifest> manifest) { S().manifest = std::move(manifest); }
const std::shared_ptr<AssetManifest>& BundleSource::manifest() { return S().manifest; }

// The name is taken by value because the routine still needs it after it has been suspended. The
// entry in loadingBundles is made before the first co_await, so a second request arriving in
// between joins this load instead of starting another.
engine::Routine BundleSource::LoadAB(std::string name, BundleCallback onComplete) {
    if (auto bundle = GetLoaded(name)) {
        Call(onComplete, bundle);
        co_return;
    }
    if (auto it = S().loadingBundles.find(name); it != S().loadingBundles.end()) {
        // The routine ends here at once, long before the bundle is there; the answer comes later
        // from the first request's fan-out.
        if (onComplete) it->second.push_back(std::move(onComplete));
        co_return;
    }
    auto& waiting = S().loadingBundles[name];
    if (onComplete) waiting.push_back(std::move(onComplete));

    // A copy of the list, since SetManifest may replace the manifest while the loop below is
    // suspended.
    std::vector<std::string> deps;
    if (S().manifest) deps = S().manifest->GetAllDependencies(name);
    for (const auto& dep : deps) {
        // Skipping names already being loaded also ends cycles: if A needs B and B needs A,
        // loading A registers A, then B, and B finds A registered and goes on without waiting for
        // it.
        if (dep == name || GetLoaded(dep) || IsLoading(dep)) continue;
        // Dependencies load one after another. Their outcome is not looked at, so a dependency
        // that fails does not stop the bundle itself from being searched for.
        engine::Routine child = LoadAB(dep, {});
        co_await std::move(child);
    }
    BundleCallback fanOut = [name](std::shared_ptr<engine::AssetBundle> bundle) {
        auto it = S().loadingBundles.find(name);
        // ResetForTests may have emptied the table while the load was under way; then nobody is
        // left to answer.
        if (it == S().loadingBundles.end()) return;
        // The list is moved out and its entry erased before any callback runs. A callback that
        // asks for the same name again then finds the open bundle or starts a new load, and cannot
        // append to the list being walked.
        auto callbacks = std::move(it->second);
        S().loadingBundles.erase(it);
        for (const auto& cb : callbacks) Call(cb, bundle);
    };
    // Operands of co_await are named first: temporaries there are not safe with every compiler.
    engine::Routine search = RequestLoadAB(name, std::move(fanOut));
    co_await std::move(search);
}

// Tries the sources in a fixed order and stops at the first that yields a bundle. A source that
// returns nothing lets the search fall through to the next, except in the build folder mode.
engine::Routine BundleSource::RequestLoadAB(std::string name, BundleCallback onComplete) {
    if (auto bundle = GetLoaded(name)) {
        Call(onComplete, bundle);
        co_return;
    }
    if (InProgress(name)) {
        engine::WaitWhile searching([name] { return InProgress(name); });
        co_await std::move(searching);
        // The other search has ended by now, and its Record came before its flag was cleared.
        // Nothing in the table therefore means that it failed, and this caller gets nothing too,
        // without a new try.
        Call(onComplete, GetLoaded(name));
        co_return;
    }
    S().downloadInProgress[name] = true;

    const bool editor = engine::Application::isEditor();
    // In this mode the build folder is the only source: a missing file ends the request with
    // nothing instead of falling back to the CDN.
    if (editor && AssetManager::UseBuildBundle()) {
        auto bundle = TryLoadBundleFromBuildDirectory(name);
        Record(name, bundle);
        DownloadInEnd(name, bundle, onComplete);
        co_return;
    }
    // The editor skips the local cache, so without build bundles it goes from the packaged folder
    // straight to the CDN.
    if (!editor && LocalAssetCache::LocalManifestCache().contains(name)) {
        if (auto bundle = TryLoadFromLocal(name)) {
            Record(name, bundle);
            DownloadInEnd(name, bundle, onComplete);
            co_return;
        }
    }
    if (Contains(LocalAssetCache::BaseManifestCache(), name)) {
        if (auto bundle = TryLoadFromStreamingAssets(name)) {
            Record(name, bundle);
            DownloadInEnd(name, bundle, onComplete);
            co_return;
        }
    }
    engine::Routine download = DownloadFromRemote(name, std::move(onComplete));
    co_await std::move(download);
}

// The flag is cleared before the callback runs, so a callback that requests the same bundle again
// does not end up waiting for this finished search.
void BundleSource::DownloadInEnd(const std::string& name, std::shared_ptr<engine::AssetBundle> bundle,
                                 const BundleCallback& onComplete) {
    S().downloadInProgress.erase(name);
    if (!bundle) engine::Debug::Log("[错误] 资源包加载失败: " + name + "，已重试 3 次仍未成功。");
    Call(onComplete, bundle);
}

// Reads and checks the whole file before opening it, without suspending. Each failure, exceptions
// included, comes back as nothing, which sends RequestLoadAB on to the packaged folder or the CDN.
std::shared_ptr<engine::AssetBundle> BundleSource::TryLoadFromLocal(const std::string& name) {
    const std::string path = LocalAssetCache::GetLocalAssetUrl(LocalAssetCache::DIR_Bundle, name);
    try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            engine::Debug::LogWarning("[本地文件不存在] " + name);
            return nullptr;
        }
        std::shared_ptr<engine::AssetBundle> bundle;
        if (ContentVerifier::IsCodeBundle(name)) {
            // Code is checked on every load: the cache folder is writable by anyone on the device.
            auto bytes = runtime::AtomicFile::Read(path);
            const std::string why =
                bytes ? ContentVerifier::CheckCachedCodeBundle(name, *bytes) : "cannot read the file";
            // An empty reason means that the check passed. An unreadable file always gets a
            // reason, so bytes holds a value when it is dereferenced below.
            if (!why.empty()) {
                engine::Debug::LogError(runtime::Format("[本地代码包校验失败] {0}，原因: {1}", name, why));
                return nullptr;
            }
            bundle = engine::AssetBundle::LoadFromVerifiedMemory(std::move(*bytes));
        } else {
            // Any other cached bundle is checked once per start; a damaged one is dropped and fetched.
            auto bytes = runtime::AtomicFile::Read(path);
            if (!bytes || !ContentVerifier::CheckCachedBytes(LocalAssetCache::DIR_Bundle, name, *bytes)) {
                if (!bytes) LocalAssetCache::DropCached(LocalAssetCache::DIR_Bundle, name);
                return nullptr;
            }
            bundle = engine::AssetBundle::LoadFromMemory(std::move(*bytes));
        }
        if (!bundle) {
            engine::Debug::LogWarning("[本地加载失败] " + name);
            // It would fail the same way at every start: it goes, and the CDN's copy takes its place.
            LocalAssetCache::DropCached(LocalAssetCache::DIR_Bundle, name);
        }
        return bundle;
    } catch (const std::exception& e) {
        engine::Debug::LogError(runtime::Format("[本地加载异常] {0}，异常: {1}", name, e.what()));
        return nullptr;
    }
}

// Opens the packaged file directly, with no content check here. A failure is only logged, and the
// caller goes on to the CDN.
std::shared_ptr<engine::AssetBundle> BundleSource::TryLoadFromStreamingAssets(const std::string& name) {
    const std::string path = LocalAssetCache::GetsStreamingAssetAssetUrl(LocalAssetCache::DIR_Bundle, name);
    try {
        auto bundle = engine::AssetBundle::LoadFromFile(path);
        if (!bundle) engine::Debug::LogWarning("[包体资源加载失败] " + name + " - 路径: " + path);
        return bundle;
    } catch (const std::exception& e) {
        engine::Debug::LogError(runtime::Format("[包体资源加载异常] {0}，异常: {1}", name, e.what()));
        return nullptr;
    }
}

std::shared_ptr<engine::AssetBundle> BundleSource::TryLoadBundleFromBuildDirectory(std::string_view name) {
    const std::string path = LocalAssetCache::GetBuildAssetUrl(LocalAssetCache::DIR_Bundle, name);
    try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            engine::Debug::LogError("[本地打包资源] 文件不存在: " + path);
            return nullptr;
        }
        auto bundle = engine::AssetBundle::LoadFromFile(path);
        if (!bundle) engine::Debug::LogError("[本地打包资源] 加载失败: " + std::string(name));
        return bundle;
    } catch (const std::exception& e) {
        engine::Debug::LogError(runtime::Format("[本地打包资源] 加载异常: {0}，异常: {1}", name, e.what()));
        return nullptr;
    }
}

// Repeats the download until a bundle opens, a size cap is hit or kMaxAttempts tries have failed.
// A body that arrives but does not open as a bundle counts as a failed try like a network error.
engine::Routine BundleSource::DownloadFromRemote(std::string name, BundleCallback onComplete) {
    if (!CdnFetch::IsListed(LocalAssetCache::DIR_Bundle, name)) {  // nothing to ask the CDN root for
        DownloadInEnd(name, nullptr, onComplete);
        co_return;
    }
    const std::string url = LocalAssetCache::GetCDNAssetUrl(LocalAssetCache::DIR_Bundle, name);
    int failed = 0;
    std::shared_ptr<engine::AssetBundle> bundle;
    while (!bundle) {
        auto result = std::make_shared<CdnFetch::Result>();
        engine::Routine attempt = CdnFetch::Attempt(LocalAssetCache::DIR_Bundle, name, {}, result);
        co_await std::move(attempt);
        std::string error = result->error;
        if (result->ok) {
            // The bundle may have been recorded by another path during the download. The open one
            // is then used, and the downloaded bytes are neither opened nor saved.
            if (auto open = GetLoaded(name)) {
                bundle = open;
            } else if (auto opened = result->hashMatched ? engine::AssetBundle::LoadFromVerifiedMemory(result->bytes)
                                                         : engine::AssetBundle::LoadFromMemory(result->bytes)) {
                Record(name, opened);
                bundle = opened;
                // The bytes were not moved into the bundle above because they are still needed
                // here. The manifest is saved only when the file was, and a failed save does not
                // take the opened bundle from the caller.
                if (LocalAssetCache::SaveDownloadedAsset(name, result->bytes)) LocalAssetCache::SaveLocalManifest();
            } else {
                error = "不是资源包";
            }
        }
        if (bundle) break;
        ++failed;
        engine::Debug::LogWarning(runtime::Format("[远程加载失败] {0}，重试 {1}/{2}，错误: {3}", name, failed,
                                                  CdnFetch::kMaxAttempts, error));
        if (result->tooLarge) break;  // a size cap does not change between tries
        // Lets go of the downloaded bytes before the pause, so they are not held while waiting.
        result.reset();
        co_await engine::WaitForSeconds(CdnFetch::kRetryPause);
        if (failed >= CdnFetch::kMaxAttempts) break;
    }
    if (!bundle)
        engine::Debug::LogError(runtime::Format("[Error] AB 文件加载失败: {0}. 已重试 {1} 次", runtime::UrlForLog(url),
                                                CdnFetch::kMaxAttempts));
    DownloadInEnd(name, bundle, onComplete);
}

// The entry leaves the table before Unload, so nothing that runs during the unload can get this
// bundle from GetLoaded.
void BundleSource::UnloadAssetBundle(std::string_view assetBundleName) {
    auto it = S().loadBundles.find(assetBundleName);
    if (it == S().loadBundles.end()) return;
    auto bundle = std::move(it->second);
    S().loadBundles.erase(it);
    if (engine::IsAlive(bundle)) bundle->Unload(true);
}

std::shared_ptr<engine::WebRequest> BundleSource::GetAssetBundle(std::string url) {
    auto request = engine::WebRequest::Get(std::move(url));
    request->SetStallTimeout(CdnFetch::kRequestTimeout);
    return request;
}

std::shared_ptr<engine::AssetBundle> BundleSource::LoadBundleFromResponse(const engine::WebRequest& request) {
    if (request.result() != engine::WebRequest::Result::Success) return nullptr;
    const auto body = request.data();
    // The body is copied into a vector of its own, apart from the request's buffer.
    return engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(body.begin(), body.end()));
}

void BundleSource::ResetForTests() {
    for (auto& [name, bundle] : S().loadBundles)
        if (engine::IsAlive(bundle)) bundle->Unload(true);
    // Replaces everything at once: the manifest is forgotten, and callbacks still waiting are
    // dropped uncalled.
    S() = State{};
}

}  // namespace zantrel
