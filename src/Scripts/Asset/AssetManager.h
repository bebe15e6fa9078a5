#pragma once

#include "Scripts/Asset/BundleSource.h"
#include "Scripts/Asset/LocalAssetCache.h"

#include "Content/Asset.h"
#include "Debug.h"
#include "Networking/WebRequest.h"
#include "Routine.h"
#include "RoutineHandle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AssetBundle;
class DataAsset;
class Template;
class TextAsset;
}  // namespace engine

namespace zantrel {

class AssetManagerHost;
class AssetManifest;
class CompatibilityDLLManifest;
class LODAssetManifest;

// The single entry through which the launcher and the game code obtain assets. Every operation
// returns at once and answers through its callback: an asset already in memory is answered
// inside the call, anything else on a later frame (routines on the host object "AssetManager").
// One load per key at a time: requests for a key in flight join it, and the callbacks run in
// request order. A failed load answers every waiter with nothing and is not remembered. An asset
// of another kind than the caller asked for is answered with nothing (warning logged) without
// disturbing the other waiters; a callback that throws is logged and the others still run.
//
// The request key is the url followed by its extension, redirected by LodAssetUtil::GetPath. Keys
// ending in ".csv" or ".txt" load through TextSource, the rest from bundles through BundleSource.
// Every file comes from the content-addressed cache of LocalAssetCache (forwarded here) or the
// CDN. Loading from bundles needs the bundle manifest (LoadBundleManifest) first; without one a
// bundle is loaded without dependencies. The caches and waiting lists are static; a load whose
// routine is stopped (its host destroyed) stays in flight until ResetForTests.
// Main thread only, with a running Player.
class AssetManager {
public:
    using AssetCallback = std::function<void(std::shared_ptr<engine::Asset>)>;
    template <class T>
    using Callback = std::function<void(std::shared_ptr<T>)>;
    using BytesCallback = std::function<void(std::optional<std::vector<uint8_t>>)>;
    using RequestCallback = std::function<void(const std::shared_ptr<engine::WebRequest>&)>;

    static constexpr int MaxRetryCount = 3;
    static constexpr double RequestTimeout = 10.0;
    static constexpr const char* DIR_Bundle = LocalAssetCache::DIR_Bundle;
    static constexpr const char* DIR_Config = LocalAssetCache::DIR_Config;
    // Extension of scene files (part of the hashed url of a scene bundle).
    static constexpr const char* SceneExtension = ".scene";

    AssetManager() = delete;

    // --- sources -----------------------------------------------------------------------------
    // CDN only; inside the editor also the preferences "GrintaxCDNBundle", "GrintaxBuildBundle"
    // and "GrintaxStreamingAssetsBundle".
    static void ClientInit();
    // Every source off.
    static void ServerInit();
    static bool UseCDNBundle();
    static bool UseBuildBundle();
    static bool UseStreamingAssetsBundle();
    static bool isUseBundle();
    static const std::string& sourceDirectory() { return LocalAssetCache::sourceDirectory(); }

    // The host component (created on first use, kept across scene loads) and a routine started on it.
    static std::shared_ptr<AssetManagerHost> Instance();
    static engine::RoutineHandle StartLoadRoutine(engine::Routine routine);

    // --- typed loaders (url requested, extension) ---------------------------------------------
    static void LoadGamePlayObjAsync(std::string_view sign, Callback<engine::Template> onComplete);
    static void LoadUI(std::string_view sign, Callback<engine::Template> onComplete);
    static void LoadSpriteAtlas(std::string_view sign, AssetCallback onComplete);
    static void LoadTexture(std::string_view sign, AssetCallback onComplete);
    static void LoadAIBehavior(std::string_view sign, AssetCallback onComplete);
    static void LoadShader(std::string_view sign, AssetCallback onComplete);
    static void LoadGamePlayMaterial(std::string_view sign, AssetCallback onComplete);
    static void LoadConfig(std::string_view sign, Callback<engine::DataAsset> onComplete);
    static void LoadEventEventDirectorConfig(std::string_view sign, Callback<engine::DataAsset> onComplete);
    static void LoadScenesConfigs(std::string_view sign, Callback<engine::DataAsset> onComplete);
    static void LoadAISO(std::string_view sign, Callback<engine::DataAsset> onComplete);
    static void LoadRenderPipelineConfigs(std::string_view sign, Callback<engine::DataAsset> onComplete);
    static void LoadAotDll(std::string_view dllName, Callback<engine::TextAsset> onComplete);
    static void LoadHotDll(std::string_view dllName, Callback<engine::TextAsset> onComplete);
    static void LoadCSV(std::string_view url, Callback<engine::TextAsset> onComplete);
    static void LoadSceneObjForFullUrl(std::string_view url, Callback<engine::Template> onComplete);
    static void LoadTemplateForFullUrl(std::string_view url, Callback<engine::Template> onComplete);
    static void LoadAudioForFullUrl(std::string_view url, Callback<engine::Template> onComplete);
    static void LoadAnimationClipForFullUrl(std::string_view url, AssetCallback onComplete);
    static void LoadAvatarMaskForFullUrl(std::string_view url, AssetCallback onComplete);
    static void LoadObjectForFullUrl(std::string_view url, AssetCallback onComplete);
    static void LoadAudioMixerForFullUrl(std::string_view url, AssetCallback onComplete);
    static void LoadUIRoot(Callback<engine::Template> onComplete);
    static void LoadMain(Callback<engine::Template> onComplete);
    static void LoadGameWorldLayer(Callback<engine::Template> onComplete);

    // One asset request for assetUrl + ext, answered as T.
    template <class T>
    static void LoadAssetAsync(std::string_view assetUrl, std::string_view ext, Callback<T> onComplete) {
        LoadAssetAsyncAny(assetUrl, ext, Typed<T>(std::move(onComplete)));
    }
    static void LoadAssetAsyncAny(std::string_view assetUrl, std::string_view ext, AssetCallback onComplete);
    // The completion step of a load: caches a non-empty asset, then answers the waiters in order.
    static void LoadingAssetEnd(const std::string& key, std::shared_ptr<engine::Asset> asset);

    // --- manifests, scenes, bundles -----------------------------------------------------------
    static void LoadDllManifest(Callback<CompatibilityDLLManifest> onComplete);
    // The bundle manifest "<path hash of AssetManifest.asset>.manifest" in one GET (no retry; the
    // launch task retries); it becomes the current manifest.
    static void LoadBundleManifest(Callback<AssetManifest> onComplete);
    static void LoadLodManifest(Callback<LODAssetManifest> onComplete);
    static const std::shared_ptr<AssetManifest>& manifest() { return BundleSource::manifest(); }
    // Loads the bundle of "Assets/Scenes/Runtime/<sign>.scene"; callBack runs whether it loaded or not.
    static void LoadSceneAB(std::string_view sign, std::function<void()> callBack);
    static engine::Routine LoadAB(std::string bundleName, BundleSource::BundleCallback onComplete) {
        return BundleSource::LoadAB(std::move(bundleName), std::move(onComplete));
    }
    static void UnloadAssetBundle(std::string_view bundleName) { BundleSource::UnloadAssetBundle(bundleName); }
    static std::shared_ptr<engine::WebRequest> GetAssetBundle(std::string url) {
        return BundleSource::GetAssetBundle(std::move(url));
    }
    static std::shared_ptr<engine::AssetBundle> LoadBundleFromResponse(const engine::WebRequest& request) {
        return BundleSource::LoadBundleFromResponse(request);
    }
    // The launch screen from the built-in resources ("Base/UIGameLanuchInfo"), or nothing.
    static std::shared_ptr<engine::Template> LoadGameLanuchInfo();

    // --- raw downloads for the launcher's sync (nothing cached, saved or recorded) -------------
    // Routines for the caller to wait for: up to 3 checked attempts with 0.3 s pauses. A name that
    // is not a cache file name, or one the table does not list, fails without a request.
    static engine::Routine LoadText(std::string name, Callback<engine::TextAsset> onComplete);
    // onStart sees each attempt's request (for progress).
    static engine::Routine LoadABBytes(std::string name, RequestCallback onStart, BytesCallback onComplete);

    // --- the cache (LocalAssetCache) ----------------------------------------------------------
    static void InitSaveLocalPath(const std::function<void()>& onComplete = {}) {
        LocalAssetCache::InitSaveLocalPath(onComplete);
    }
    static void SetServerDirHashMap(std::shared_ptr<DirHashMap> dirHashMap) {
        LocalAssetCache::SetServerDirHashMap(std::move(dirHashMap));
    }
    static std::string GetCDNAssetUrl(std::string_view loadUrl, std::string_view assetName) {
        return LocalAssetCache::GetCDNAssetUrl(loadUrl, assetName);
    }
    static std::string GetServerAssetUrl(std::string_view firePath) {
        return LocalAssetCache::GetServerAssetUrl(firePath);
    }
    static std::string GetServerAssetHash(std::string_view firePath) {
        return LocalAssetCache::GetServerAssetHash(firePath);
    }
    static std::string GetAssetUrlInSubDir(std::string_view url, std::string_view assetName) {
        return LocalAssetCache::GetAssetUrlInSubDir(url, assetName);
    }
    static std::string GetSubFolderFromFileName(std::string_view fileName) {
        return LocalAssetCache::GetSubFolderFromFileName(fileName);
    }
    static std::string GetLocalAssetUrl(std::string_view dir, std::string_view assetName) {
        return LocalAssetCache::GetLocalAssetUrl(dir, assetName);
    }
    static std::string GetBuildAssetUrl(std::string_view dir, std::string_view assetName) {
        return LocalAssetCache::GetBuildAssetUrl(dir, assetName);
    }
    static std::string GetsStreamingAssetAssetUrl(std::string_view dir, std::string_view assetName) {
        return LocalAssetCache::GetsStreamingAssetAssetUrl(dir, assetName);
    }
    static std::string GetBundleLocalFilePath(std::string_view assetPath) {
        return LocalAssetCache::GetBundleLocalFilePath(assetPath);
    }
    static std::string GetTxtLocalFilePath(std::string_view assetPath) {
        return LocalAssetCache::GetTxtLocalFilePath(assetPath);
    }
    static std::string GetAssetBundleName(std::string_view assetBundleNameUrl) {
        return LocalAssetCache::GetAssetBundleName(assetBundleNameUrl);
    }
    static bool SaveDownloadedAsset(std::string_view downloadPath, std::span<const uint8_t> data) {
        return LocalAssetCache::SaveDownloadedAsset(downloadPath, data);
    }
    static bool SaveDownloadedTxt(std::string_view downloadPath, const std::shared_ptr<engine::TextAsset>& textAsset) {
        return LocalAssetCache::SaveDownloadedTxt(downloadPath, textAsset);
    }
    static bool SaveLocalManifest() { return LocalAssetCache::SaveLocalManifest(); }
    static void SaveLocalManifestInBackground() { LocalAssetCache::SaveLocalManifestInBackground(); }
    static const std::string& BundleDownloadRoot() { return LocalAssetCache::BundleDownloadRoot(); }
    static const std::string& TxtDownloadRoot() { return LocalAssetCache::TxtDownloadRoot(); }
    static const std::string& LocalManifestPath() { return LocalAssetCache::LocalManifestPath(); }
    static std::map<std::string, std::string>& LocalManifestCache() { return LocalAssetCache::LocalManifestCache(); }
    static std::vector<std::string>& BaseManifestCache() { return LocalAssetCache::BaseManifestCache(); }

    // --- inspection and tests -----------------------------------------------------------------
    static std::string RequestKey(std::string_view assetUrl, std::string_view ext);
    static bool IsCached(std::string_view key);
    static bool IsLoading(std::string_view key);
    // The keys of every live cached asset, in key order.
    static std::vector<std::string> CachedAssetKeys();
    // Forgets every cached asset, waiting list, bundle, table and switch (and the host).
    static void ResetForTests();

private:
    template <class T>
    static AssetCallback Typed(Callback<T> onComplete) {
        if (!onComplete) return {};
        return [cb = std::move(onComplete)](std::shared_ptr<engine::Asset> asset) {
            auto typed = std::dynamic_pointer_cast<T>(asset);
            if (asset && !typed)
                engine::Debug::LogWarning("[AssetManager] 资源类型不符: " + asset->path() + " 不是 " +
                                          engine::Debug::TypeName(typeid(T)));
            cb(std::move(typed));
        };
    }
    static void EnsureAssetTypes();
    static engine::Routine LoadFromBundle(std::string key);
    static engine::Routine LoadAssetFromBundle(std::string key, std::string assetName,
                                               std::shared_ptr<engine::AssetBundle> bundle);
    static engine::Routine LoadBundleManifestRoutine(Callback<AssetManifest> onComplete);
};

}  // namespace zantrel
