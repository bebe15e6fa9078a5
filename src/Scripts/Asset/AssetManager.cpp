/*
 * Turns asset urls into loaded assets and answers through callbacks, with finished assets and
 * waiting callbacks kept in two maps under the same key. A request is answered from the first map,
 * joins a list in the second, or starts a routine on a host component. The bundle route finds the
 * bundle, loads the asset out of it and ends in LoadingAssetEnd, which stores the asset and
 * answers the waiting list. ClientInit or ServerInit sets the source flags that choose the route,
 * so one of them belongs before the first load. LoadBundleManifest, LoadText and LoadABBytes work
 * past both maps. Nothing here locks the shared state, so calls must stay on one thread.
 */
#include "Scripts/Asset/AssetManager.h"
#include "Format.h"

#include "UrlText.h"

#include "Scripts/Asset/GuardedCall.h"
#include "Scripts/Asset/AssetManagerHost.h"
#include "Scripts/Asset/AssetURL.h"
#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Asset/CdnFetch.h"
#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Asset/TextSource.h"
#include "Scripts/Utils/AssetManifest.h"
#include "Scripts/Utils/AssetNameRules.h"
#include "Scripts/Utils/CompatibilityDLLManifest.h"
#include "Scripts/Utils/HashUtil.h"
#include "Scripts/Utils/LodAsset/LODAssetManifest.h"
#include "Scripts/Utils/LodAsset/LodAssetUtil.h"

#include "Application.h"
#include "Content/AssetBundle.h"
#include "Content/AssetRequest.h"
#include "Content/DataAssetTypes.h"
#include "Content/Resources.h"
#include "Content/Template.h"
#include "Content/TextAsset.h"
#include "GameObject.h"
#include "PlayerPrefs.h"

#include <map>
#include <unordered_map>

namespace zantrel {
namespace {

// State shared by the static methods. It lives apart from the host component, so cached assets and
// waiting callbacks outlast a host that is destroyed and replaced.
struct State {
    bool useCdn = false;
    bool useBuild = false;
    bool useStreamingAssets = false;
    // Derived in ClientInit: true when at least one of the three flags above is set. A change to
    // those flags elsewhere must recompute it.
    bool isUseBundle = false;
    // Weak, so this static state does not keep a destroyed component in memory; Instance checks it
    // before use.
    std::weak_ptr<AssetManagerHost> host;
    // Finished assets by RequestKey. An entry can outlive its asset, so readers test it with
    // IsAlive. The std::less<> comparator allows lookup by string_view without building a string.
    std::map<std::string, std::shared_ptr<engine::Asset>, std::less<>> loadEndAssets;
    // Callbacks waiting for a load that is under way, by the same key. The presence of an entry is
    // what marks the key as loading.
    std::map<std::string, std::vector<AssetManager::AssetCallback>, std::less<>> loadings;
};

// Built on first use, so it is ready even for calls made during static initialization.
State& S() {
    static State state;
    return state;
}

bool IsWebGL() { return engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer; }

// Null values go through here as well, so a failed load still answers its caller.
template <class T>
void Answer(const std::function<void(std::shared_ptr<T>)>& callback, std::shared_ptr<T> value) {
    GuardedCall("[AssetManager]", callback, std::move(value));
}

// The last path segment with its extension, which is the name an asset is asked for inside its
// bundle: "Assets/Bundle/UI/Shop/UIShop.prefab" gives "UIShop.prefab". A key without a slash is
// returned whole.
std::string FileNamePart(std::string_view key) {
    const auto slash = key.rfind('/');
    return std::string(slash == std::string_view::npos ? key : key.substr(slash + 1));
}

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Used by both the build directory and the download route, so the two look for the manifest bundle
// under one name.
std::string ManifestBundleName() { return HashUtil::GetSHA1HashForDic("AssetManifest.asset") + ".manifest"; }

}  // namespace

// --- sources ---------------------------------------------------------------------------------

void AssetManager::ClientInit() {
    // Outside the editor the CDN is the only source. In the editor three stored preferences
    // decide, and a preference that was never set reads as 0, which leaves that source off.
    State& s = S();
    s.useCdn = true;
    s.useBuild = false;
    s.useStreamingAssets = false;
    if (engine::Application::isEditor()) {
        s.useCdn = engine::PlayerPrefs::GetInt("GrintaxCDNBundle", 0) == 1;
        s.useBuild = engine::PlayerPrefs::GetInt("GrintaxBuildBundle", 0) == 1;
        s.useStreamingAssets = engine::PlayerPrefs::GetInt("GrintaxStreamingAssetsBundle", 0) == 1;
        if (s.useCdn) {
            // The CDN wins over the local build when both are set, so the source directory below
            // is not changed in that case. The streaming assets flag is left as it was read.
            s.useBuild = false;
            engine::Debug::LogError("使用 CDN 真机资源");
        }
        if (s.useBuild) {
            std::string platform = AssetSettings::PlatformFolder();
            // This platform's package lies one folder deeper, so its path becomes
            // "wxminigame/webgl".
            if (platform == "wxminigame") platform += "/webgl";
            // A data path of "/proj/Assets" becomes
            // "/proj/Build/Package/<platform>/StreamingAssets".
            LocalAssetCache::SetSourceDirectory(ReplaceAll(engine::Application::dataPath(), "/Assets",
                                                           "/Build/Package/" + platform + "/StreamingAssets"));
            engine::Debug::LogError("使用本地打包资源 " + LocalAssetCache::sourceDirectory());
        }
    }
    // Has to follow the editor overrides. With no preference set in the editor it ends up false,
    // and LoadAssetAsyncAny then answers new requests with null.
    s.isUseBundle = s.useCdn || s.useBuild || s.useStreamingAssets;
}

// With the flags off, LoadBundleManifest and LoadDllManifest answer null at once. Ordinary asset
// requests outside the editor still take the text or bundle route, because that choice tests the
// editor first.
void AssetManager::ServerInit() {
    State& s = S();
    s.useCdn = s.useBuild = s.useStreamingAssets = s.isUseBundle = false;
}

bool AssetManager::UseCDNBundle() { return S().useCdn; }
bool AssetManager::UseBuildBundle() { return S().useBuild; }
bool AssetManager::UseStreamingAssetsBundle() { return S().useStreamingAssets; }
bool AssetManager::isUseBundle() { return S().isUseBundle; }

// Returns the live host or makes a new one. A host already marked for destruction is passed over
// too, since a routine started on it would be tied to an object about to go.
std::shared_ptr<AssetManagerHost> AssetManager::Instance() {
    auto host = S().host.lock();
    if (engine::IsAlive(host) && !host->destroyPending()) return host;
    auto object = engine::GameObject::Create(AssetManagerHost::ObjectName);
    // Keeps the host through scene changes, during which loads may still be running.
    engine::Object::DontDestroyOnLoad(object);
    host = object->AddComponent<AssetManagerHost>();
    S().host = host;
    return host;
}

engine::RoutineHandle AssetManager::StartLoadRoutine(engine::Routine routine) {
    return Instance()->StartRoutine(std::move(routine));
}

// Each type is tested separately, so repeated calls register nothing twice and a partly filled
// registry is completed.
void AssetManager::EnsureAssetTypes() {
    // Registered on demand: a test or a module may have cleared the registry.
    if (!engine::DataAssetTypes::Contains(AssetManifest::TypeName))
        engine::DataAssetTypes::Register<AssetManifest>(AssetManifest::TypeName);
    if (!engine::DataAssetTypes::Contains(CompatibilityDLLManifest::TypeName))
        engine::DataAssetTypes::Register<CompatibilityDLLManifest>(CompatibilityDLLManifest::TypeName);
    if (!engine::DataAssetTypes::Contains(LODAssetManifest::TypeName))
        engine::DataAssetTypes::Register<LODAssetManifest>(LODAssetManifest::TypeName);
}

// --- typed loaders -----------------------------------------------------------------------------

void AssetManager::LoadGamePlayObjAsync(std::string_view sign, Callback<engine::Template> cb) {
    // The sign may contain folders but no extension: "Hero/Knight" asks for
    // "Assets/Bundle/GamePlay/Hero/Knight.prefab".
    LoadAssetAsync<engine::Template>("Assets/Bundle/GamePlay/" + std::string(sign), ".prefab", std::move(cb));
}
void AssetManager::LoadUI(std::string_view sign, Callback<engine::Template> cb) {
    const std::string s(sign);
    // The sign names both the folder and the file: "Shop" gives
    // "Assets/Bundle/UI/Shop/UIShop.prefab".
    LoadAssetAsync<engine::Template>("Assets/Bundle/UI/" + s + "/UI" + s, ".prefab", std::move(cb));
}
void AssetManager::LoadSpriteAtlas(std::string_view sign, AssetCallback cb) {
    LoadAssetAsyncAny("Assets/Bundle/UI/Atlas/" + std::string(sign), ".spriteatlas", std::move(cb));
}
void AssetManager::LoadTexture(std::string_view sign, AssetCallback cb) {
    LoadAssetAsyncAny("Assets/Bundle/UI/Textures/" + std::string(sign), ".png", std::move(cb));
}
void AssetManager::LoadAIBehavior(std::string_view sign, AssetCallback cb) {
    LoadAssetAsyncAny("Assets/Bundle/GamePlay/AIBehavior/" + std::string(sign), ".asset", std::move(cb));
}
void AssetManager::LoadShader(std::string_view sign, AssetCallback cb) {
    LoadAssetAsyncAny("Assets/Shader/" + std::string(sign), ".shader", std::move(cb));
}
void AssetManager::LoadGamePlayMaterial(std::string_view sign, AssetCallback cb) {
    LoadAssetAsyncAny("Assets/Bundle/GamePlay/" + std::string(sign), ".mat", std::move(cb));
}
void AssetManager::LoadConfig(std::string_view sign, Callback<engine::DataAsset> cb) {
    LoadAssetAsync<engine::DataAsset>("Assets/Bundle/Configs/" + std::string(sign), ".asset", std::move(cb));
}
void AssetManager::LoadEventEventDirectorConfig(std::string_view sign, Callback<engine::DataAsset> cb) {
    LoadAssetAsync<engine::DataAsset>("Assets/Bundle/Configs/EventDirector/Events/" + std::string(sign), ".asset",
                                      std::move(cb));
}
void AssetManager::LoadScenesConfigs(std::string_view sign, Callback<engine::DataAsset> cb) {
    LoadAssetAsync<engine::DataAsset>("Assets/Bundle/Configs/Scene/" + std::string(sign), ".asset", std::move(cb));
}
void AssetManager::LoadAISO(std::string_view sign, Callback<engine::DataAsset> cb) {
    LoadAssetAsync<engine::DataAsset>("Assets/Bundle/Configs/AI/" + std::string(sign), ".asset", std::move(cb));
}
void AssetManager::LoadRenderPipelineConfigs(std::string_view sign, Callback<engine::DataAsset> cb) {
    LoadAssetAsync<engine::DataAsset>("Assets/Bundle/Configs/Graphic/RenderPipeline/" + std::string(sign), ".asset",
                                      std::move(cb));
}
void AssetManager::LoadAotDll(std::string_view dllName, Callback<engine::TextAsset> cb) {
    // No extension is added, so dllName must carry the full file name. The same holds for
    // LoadHotDll.
    LoadAssetAsync<engine::TextAsset>("Assets/Bundle/Dll/AotDll/" + std::string(dllName), "", std::move(cb));
}
void AssetManager::LoadHotDll(std::string_view dllName, Callback<engine::TextAsset> cb) {
    LoadAssetAsync<engine::TextAsset>("Assets/Bundle/Dll/HotDll/" + std::string(dllName), "", std::move(cb));
}
void AssetManager::LoadCSV(std::string_view url, Callback<engine::TextAsset> cb) {
    // The extension is passed apart from the url because LoadAssetAsyncAny picks the text route by
    // its ext argument, not by how the key ends.
    LoadAssetAsync<engine::TextAsset>(url, ".csv", std::move(cb));
}
void AssetManager::LoadSceneObjForFullUrl(std::string_view url, Callback<engine::Template> cb) {
    // Unlike the other loaders named ForFullUrl, this one appends ".prefab", so the url must come
    // without it.
    LoadAssetAsync<engine::Template>(url, ".prefab", std::move(cb));
}
void AssetManager::LoadTemplateForFullUrl(std::string_view url, Callback<engine::Template> cb) {
    // The url is used as given and must already end with the file's extension.
    LoadAssetAsync<engine::Template>(url, "", std::move(cb));
}
void AssetManager::LoadAudioForFullUrl(std::string_view url, Callback<engine::Template> cb) {
    LoadAssetAsync<engine::Template>(url, "", std::move(cb));
}
void AssetManager::LoadAnimationClipForFullUrl(std::string_view url, AssetCallback cb) {
    LoadAssetAsyncAny(url, "", std::move(cb));
}
void AssetManager::LoadAvatarMaskForFullUrl(std::string_view url, AssetCallback cb) {
    LoadAssetAsyncAny(url, "", std::move(cb));
}
void AssetManager::LoadObjectForFullUrl(std::string_view url, AssetCallback cb) {
    LoadAssetAsyncAny(url, "", std::move(cb));
}
void AssetManager::LoadAudioMixerForFullUrl(std::string_view url, AssetCallback cb) {
    LoadAssetAsyncAny(url, "", std::move(cb));
}
void AssetManager::LoadUIRoot(Callback<engine::Template> cb) {
    LoadAssetAsync<engine::Template>(AssetURL::UIRoot, ".prefab", std::move(cb));
}
void AssetManager::LoadMain(Callback<engine::Template> cb) {
    LoadAssetAsync<engine::Template>(AssetURL::Main, ".prefab", std::move(cb));
}
void AssetManager::LoadGameWorldLayer(Callback<engine::Template> cb) {
    LoadAssetAsync<engine::Template>(AssetURL::GameWorldLayer, ".prefab", std::move(cb));
}

// --- asset requests ----------------------------------------------------------------------------

std::string AssetManager::RequestKey(std::string_view assetUrl, std::string_view ext) {
    // The result is the key of both maps. Since GetPath may map the joined path to another one,
    // IsCached and IsLoading should be given this result, not the plain url.
    return LodAssetUtil::GetPath(std::string(assetUrl) + std::string(ext));
}

// A dead entry counts as not cached but stays in the map; the next request for the key removes it.
bool AssetManager::IsCached(std::string_view key) {
    auto it = S().loadEndAssets.find(key);
    return it != S().loadEndAssets.end() && engine::IsAlive(it->second);
}

bool AssetManager::IsLoading(std::string_view key) { return S().loadings.contains(key); }

// The keys come in sorted order, as the map holds them, without those whose asset is no longer
// alive.
std::vector<std::string> AssetManager::CachedAssetKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, asset] : S().loadEndAssets)
        if (engine::IsAlive(asset)) keys.push_back(key);
    return keys;
}

void AssetManager::LoadAssetAsyncAny(std::string_view assetUrl, std::string_view ext, AssetCallback onComplete) {
    EnsureAssetTypes();
    const std::string key = RequestKey(assetUrl, ext);
    if (auto it = S().loadEndAssets.find(key); it != S().loadEndAssets.end()) {
        // An asset unloaded with its bundle counts as none and loads again.
        if (engine::IsAlive(it->second)) {
            // A cache hit answers inside the call, so the caller's callback can run before this
            // method returns. The asset is passed as a copy of the shared pointer, so it stays
            // valid even if the callback changes the map.
            Answer(onComplete, it->second);
            return;
        }
        S().loadEndAssets.erase(it);
    }
    // A second request for a key in progress only joins the list. One load then serves all the
    // waiting callbacks, in the order they asked.
    if (auto it = S().loadings.find(key); it != S().loadings.end()) {
        it->second.push_back(std::move(onComplete));
        return;
    }
    // The list must exist before a load begins, because LoadingAssetEnd finds the callbacks there.
    // The editor branch below already reaches it within this call.
    S().loadings[key].push_back(std::move(onComplete));

    if (engine::Application::isEditor() && !S().isUseBundle) {
        // The editor's own asset store has no loader here.
        engine::Debug::LogError("[AssetManager] 编辑器资源库不可用: " + key);
        // Ends through the normal path, so the list just made is removed and the key does not stay
        // marked as loading.
        LoadingAssetEnd(key, nullptr);
        return;
    }
    // Only the ext argument counts here. A full url ending in ".txt" with an empty ext goes to the
    // bundle route.
    if (ext == ".csv" || ext == ".txt")
        StartLoadRoutine(TextSource::HandleTextFileLoading(key));
    else
        StartLoadRoutine(LoadFromBundle(key));
}

// The key is taken by value because the coroutine can outlive the caller's string.
engine::Routine AssetManager::LoadFromBundle(std::string key) {
    const std::string bundleName = LocalAssetCache::GetAssetBundleName(key);
    std::string assetName = FileNamePart(key);
    // A bundle that is already loaded skips LoadAB and goes straight to the asset.
    if (auto bundle = BundleSource::GetLoaded(bundleName)) {
        StartLoadRoutine(LoadAssetFromBundle(key, std::move(assetName), std::move(bundle)));
        co_return;
    }
    // Captures copies of the strings, so the callback does not depend on this coroutine's frame.
    BundleSource::BundleCallback onBundle = [key, assetName, bundleName](std::shared_ptr<engine::AssetBundle> bundle) {
        if (bundle) {
            StartLoadRoutine(LoadAssetFromBundle(key, assetName, std::move(bundle)));
        } else {
            engine::Debug::LogError("[Error] 加载 AssetBundle 失败: " + key + " 哈希值: " + bundleName);
            // Without this the waiting list would stay, and later requests for the key would join
            // it and never start a new load.
            LoadingAssetEnd(key, nullptr);
        }
    };
    // Operands of co_await are named first: temporaries there are not safe with every compiler.
    engine::Routine load = BundleSource::LoadAB(bundleName, std::move(onBundle));
    co_await std::move(load);
}

// The bundle parameter is held in the coroutine frame, which keeps the bundle object referenced
// until the asset request has finished.
engine::Routine AssetManager::LoadAssetFromBundle(std::string key, std::string assetName,
                                                  std::shared_ptr<engine::AssetBundle> bundle) {
    auto request = bundle->LoadAssetAsync(assetName);
    co_await request;
    std::shared_ptr<engine::Asset> asset = request ? request->asset() : nullptr;
    if (!engine::IsAlive(asset)) {
        engine::Debug::LogError("[错误] 加载资源失败: " + key + " 资源名: " + assetName);
        asset = nullptr;
    }
    LoadingAssetEnd(key, std::move(asset));
}

// Closes one load: stores a live asset, then answers the callbacks that waited for it. A failure
// is answered with null and not stored, so the next request tries again. The key must not refer to
// the key inside loadings, as that entry is erased before the last use of it.
void AssetManager::LoadingAssetEnd(const std::string& key, std::shared_ptr<engine::Asset> asset) {
    auto it = S().loadings.find(key);
    // Reached when no request is waiting under this key, for example if a load is ended twice; the
    // asset is then neither stored nor answered.
    if (it == S().loadings.end()) {
        engine::Debug::LogError("[Error] LoadingBundleEnd 没有可回调的列表: " + key);
        return;
    }
    // The list is taken out and its entry erased before callbacks run. A callback that asks for
    // the same key then gets the cached asset, or starts a fresh load after a failure, instead of
    // growing the list being walked.
    auto callbacks = std::move(it->second);
    S().loadings.erase(it);
    if (engine::IsAlive(asset))
        S().loadEndAssets[key] = asset;
    else
        asset = nullptr;
    for (const auto& cb : callbacks) Answer(cb, asset);
}

// --- manifests, scenes -------------------------------------------------------------------------

void AssetManager::LoadDllManifest(Callback<CompatibilityDLLManifest> onComplete) {
    if (!S().isUseBundle) {
        Answer(onComplete, std::shared_ptr<CompatibilityDLLManifest>());
        if (!engine::Application::isEditor()) engine::Debug::LogError("真机环境下必须使用 AB 资源");
        return;
    }
    LoadAssetAsync<CompatibilityDLLManifest>("Assets/Bundle/Dll/DLLManifest", ".asset", std::move(onComplete));
}

// The CDN and streaming assets answer later through a routine, while the build directory is read
// and answered inside the call.
void AssetManager::LoadBundleManifest(Callback<AssetManifest> onComplete) {
    EnsureAssetTypes();
    if (S().useCdn || S().useStreamingAssets) {
        StartLoadRoutine(LoadBundleManifestRoutine(std::move(onComplete)));
        return;
    }
    if (S().useBuild) {
        const std::string name = ManifestBundleName();
        auto bundle = BundleSource::TryLoadBundleFromBuildDirectory(name);
        if (!bundle) {
            engine::Debug::LogError("[本地打包资源] AssetManifest 文件不存在: " + name);
            Answer(onComplete, std::shared_ptr<AssetManifest>());
            return;
        }
        BundleSource::Record(name, bundle);
        auto manifest = bundle->LoadAsset<AssetManifest>("AssetManifest");
        // Set before the callback runs, so loads started from the callback already find the
        // manifest in place.
        BundleSource::SetManifest(manifest);
        Answer(onComplete, manifest);
        return;
    }
    Answer(onComplete, std::shared_ptr<AssetManifest>());
    if (!engine::Application::isEditor()) engine::Debug::LogError("真机环境下必须使用 AB 资源");
}

// Makes a single attempt, unlike LoadText and LoadABBytes, which repeat theirs. A caller that
// wants another try has to call again.
engine::Routine AssetManager::LoadBundleManifestRoutine(Callback<AssetManifest> onComplete) {
    const std::string name = ManifestBundleName();
    // A repeated call drops the earlier bundle of this name before fetching it anew.
    BundleSource::UnloadAssetBundle(name);
    // Shared with the fetch routine, which fills it in; it is read only after the await.
    auto result = std::make_shared<CdnFetch::Result>();
    engine::Routine attempt = CdnFetch::Attempt(DIR_Bundle, name, {}, result);
    co_await std::move(attempt);
    if (!result->ok) {
        Answer(onComplete, std::shared_ptr<AssetManifest>());
        engine::Debug::LogError("Failed to load AssetBundle manifest: " + result->error);
        co_return;
    }
    // The verified loader is chosen only when the fetch reports a matching hash. Either way the
    // bytes are moved out, so the result holds none afterwards.
    auto bundle = result->hashMatched ? engine::AssetBundle::LoadFromVerifiedMemory(std::move(result->bytes))
                                      : engine::AssetBundle::LoadFromMemory(std::move(result->bytes));
    std::shared_ptr<AssetManifest> manifest;
    if (bundle) manifest = bundle->LoadAsset<AssetManifest>("AssetManifest");
    if (!manifest) engine::Debug::LogError("加载 AssetBundle manifest 失败，AssetManifest 为空");
    if (bundle) {
        BundleSource::SetManifest(manifest);
        BundleSource::Record(name, bundle);
    }
    Answer(onComplete, manifest);
}

void AssetManager::LoadLodManifest(Callback<LODAssetManifest> onComplete) {
    EnsureAssetTypes();
    const std::string url = LodAssetUtil::GetDirPath() + "/LodManifest.asset";
    // The build route works inside the call and bypasses both maps, so IsCached does not report
    // this manifest afterwards. The other sources use the normal request, with an empty extension
    // because the url is already complete.
    if (S().useBuild) {
        const std::string name = LocalAssetCache::GetAssetBundleName(url);
        auto bundle = BundleSource::GetLoaded(name);
        if (!bundle) {
            bundle = BundleSource::TryLoadBundleFromBuildDirectory(name);
            BundleSource::Record(name, bundle);
        }
        Answer(onComplete, bundle ? bundle->LoadAsset<LODAssetManifest>("LodManifest.asset") : nullptr);
        return;
    }
    LoadAssetAsync<LODAssetManifest>(url, "", std::move(onComplete));
}

void AssetManager::LoadSceneAB(std::string_view sign, std::function<void()> callBack) {
    // Declared outside the try block so the catch can log how far the call came: an empty bundle
    // name means the failure happened before it was worked out.
    std::string url;
    std::string bundleName;
    try {
        url = LodAssetUtil::GetPath(std::string(AssetURL::Scenes) + "/" + std::string(sign) + SceneExtension);
        bundleName = LocalAssetCache::GetAssetBundleName(url);
        if (!engine::Application::isEditor() || S().isUseBundle) {
            // The bundle passed in is ignored, so callBack signals that the load has ended, not
            // that it succeeded.
            StartLoadRoutine(BundleSource::LoadAB(bundleName, [callBack](std::shared_ptr<engine::AssetBundle>) {
                if (callBack) callBack();
            }));
            return;
        }
        engine::Debug::Log("LoadSceneAB END");
        // In the editor without bundles there is nothing to load, and callBack runs inside the
        // call.
        if (callBack) callBack();
    } catch (const std::exception&) {
        engine::Debug::LogError("[Error]LoadSceneAB 报错 assetBundleName: " + bundleName +
                                ", assetBundleNameUrl:" + url);
    }
}

std::shared_ptr<engine::Template> AssetManager::LoadGameLanuchInfo() {
    // Loads directly from the engine's resources, so it needs no bundle, manifest or source flag
    // and returns its result at once.
    return engine::Resources::Load<engine::Template>(AssetURL::GameLanuchInfo);
}

// --- raw downloads -----------------------------------------------------------------------------

engine::Routine AssetManager::LoadText(std::string name, Callback<engine::TextAsset> onComplete) {
    std::shared_ptr<engine::TextAsset> text;
    std::string url = LocalAssetCache::GetAssetUrlInSubDir(DIR_Config, name);  // what the log names when unlisted
    // Both tests must pass before anything is fetched. A malformed name is logged as an error; one
    // that is well formed but not listed goes straight to the final log line and a null answer.
    if (AssetNameRules::IsCacheFileName(name) && CdnFetch::IsListed(DIR_Config, name)) {
        url = LocalAssetCache::GetCDNAssetUrl(DIR_Config, name);
        for (int attempt = 1; attempt <= MaxRetryCount && !text; ++attempt) {
            // A new result for each try, so no error text or bytes from the last one carry over.
            auto result = std::make_shared<CdnFetch::Result>();
            engine::Routine fetch = CdnFetch::Attempt(DIR_Config, name, {}, result);
            co_await std::move(fetch);
            if (result->ok) {
                text =
                    engine::TextAsset::FromBytes(name, IsWebGL() ? std::vector<uint8_t>{} : std::move(result->bytes));
                break;
            }
            engine::Debug::LogWarning(runtime::Format("[警告] 配置加载失败: {0}，重试次数: {1}，错误信息: {2}", name,
                                                      attempt, result->error));
            if (result->tooLarge) break;  // a size cap does not change between tries
            // Lets go of the failed result before the pause, so this routine does not hold it
            // while waiting.
            result.reset();
            co_await engine::WaitForSeconds(CdnFetch::kRetryPause);
        }
    } else if (!AssetNameRules::IsCacheFileName(name)) {
        engine::Debug::LogError("[AssetManager] 非法文件名: " + name);
    }
    if (!text) engine::Debug::Log("[错误] 文本资源加载失败: " + runtime::UrlForLog(url) + "，已重试 3 次仍未成功。");
    Answer(onComplete, std::move(text));
}

// Follows the same steps as LoadText, but hands out raw bytes and passes onStart to each attempt,
// which is why onStart is not moved away on the first try.
engine::Routine AssetManager::LoadABBytes(std::string name, RequestCallback onStart, BytesCallback onComplete) {
    std::optional<std::vector<uint8_t>> bytes;
    // Kept apart from bytes because on WebGL a successful fetch leaves bytes empty. Testing bytes
    // alone would repeat the fetch there and log a failure.
    bool succeeded = false;
    std::string url = LocalAssetCache::GetAssetUrlInSubDir(DIR_Bundle, name);
    if (AssetNameRules::IsCacheFileName(name) && CdnFetch::IsListed(DIR_Bundle, name)) {
        url = LocalAssetCache::GetCDNAssetUrl(DIR_Bundle, name);
        for (int attempt = 1; attempt <= MaxRetryCount && !succeeded; ++attempt) {
            auto result = std::make_shared<CdnFetch::Result>();
            engine::Routine fetch = CdnFetch::Attempt(DIR_Bundle, name, onStart, result);
            co_await std::move(fetch);
            if (result->ok) {
                succeeded = true;
                if (!IsWebGL()) bytes = std::move(result->bytes);
                break;
            }
            engine::Debug::LogWarning(runtime::Format("[警告] 资源包加载失败: {0}，重试次数: {1}，错误信息: {2}", name,
                                                      attempt, result->error));
            if (result->tooLarge) break;  // a size cap does not change between tries
            result.reset();
            co_await engine::WaitForSeconds(CdnFetch::kRetryPause);
        }
    } else if (!AssetNameRules::IsCacheFileName(name)) {
        engine::Debug::LogError("[AssetManager] 非法文件名: " + name);
    }
    if (!succeeded) engine::Debug::Log("[错误] 资源包加载失败: " + runtime::UrlForLog(url) + "，已重试 3 次仍未成功。");
    if (onComplete) {
        // Answer takes shared pointers only, so this callback gets its own guard: a standard
        // exception from it is logged and does not leave the coroutine.
        try {
            onComplete(std::move(bytes));
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

// --- tests -------------------------------------------------------------------------------------

void AssetManager::ResetForTests() {
    BundleSource::ResetForTests();
    LocalAssetCache::ResetForTests();
    ContentVerifier::ResetForTests();
    CdnFetch::ResetForTests();
    // Clears the source flags as well, so a test must choose its sources again. Waiting callbacks
    // are dropped without being called, and the host is forgotten here but not destroyed.
    S() = State{};
}

}  // namespace zantrel
