#pragma once

#include "Scripts/Utils/DirHashTable.h"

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
class TextAsset;
}

namespace zantrel {

// The content-addressed cache: file names, folder layout, CDN URLs, the merged path-hash table and
// the local cache manifest. Every file is named by a path hash; its relative path is
// "<folder>/<first two letters of the name, lower case>/<name>", the same below the local cache
// (persistent data folder), the packaged folder and the editor's build folder, and the key of the
// table lookups. AssetManager forwards its cache members here. Main thread only.
class LocalAssetCache {
public:
    static constexpr const char* DIR_Bundle = "Bundle";
    static constexpr const char* DIR_Config = "Configs";
    static constexpr const char* LOCAL_ASSET_MANIFEST = "local_asset_manifest.json";
    static constexpr const char* BASE_ASSET_MANIFEST = "base_asset_manifest.json";
    static constexpr double SAVE_DELAY = 10.0;  // seconds between throttled manifest writes
    // Larger manifests are not read (an unreadable manifest counts as empty).
    static constexpr size_t kMaxManifestBytes = 16u * 1024u * 1024u;

    LocalAssetCache() = delete;

    // Prepares the cache folders, reads the local manifest (entries whose name is not a cache file
    // name are logged and skipped) and empties the packaged list; onComplete within the call.
    static void InitSaveLocalPath(const std::function<void()>& onComplete = {});

    // Keeps the caller's map itself as the current table, takes the CDN base from AssetSettings
    // and empties the URL memo.
    static void SetServerDirHashMap(std::shared_ptr<DirHashMap> dirHashMap);
    static const std::shared_ptr<DirHashMap>& ServerDirHashMap();

    // "<CDN base>/StreamingAssets/file|tree/<content hash>/<name>", memoised per relative path.
    static std::string GetCDNAssetUrl(std::string_view folder, std::string_view name);
    // "file/<hash>/<name>" when the table lists the file, else "tree/<hash>/<name>" when it lists
    // its folder, else empty (error logged).
    static std::string GetServerAssetUrl(std::string_view firePath);
    // The content hash of the file, else of its folder, else empty (error logged).
    static std::string GetServerAssetHash(std::string_view firePath);
    // The table's entry for the file itself; nullopt when only its folder (or nothing) is listed.
    static std::optional<std::string> GetServerFileHash(std::string_view firePath);

    static std::string GetSubFolderFromFileName(std::string_view fileName);
    static std::string GetAssetUrlInSubDir(std::string_view folder, std::string_view assetName);
    static std::string GetLocalAssetUrl(std::string_view dir, std::string_view assetName);
    static std::string GetBuildAssetUrl(std::string_view dir, std::string_view assetName);
    static std::string GetsStreamingAssetAssetUrl(std::string_view dir, std::string_view assetName);
    static std::string GetBundleLocalFilePath(std::string_view assetPath);
    static std::string GetTxtLocalFilePath(std::string_view assetPath);

    // "<path hash of the package directory, or of the url>.bundle". A url that contains a package
    // directory without beginning with it (a level-of-detail copy) is named after its path up to
    // the end of that directory, so the copies of one package directory share one bundle too.
    static std::string GetAssetBundleName(std::string_view assetBundleNameUrl);

    // Write a downloaded file into the cache (temporary file, flush, rename) and record its content
    // hash. False, with "[写文件失败] ..." logged, for a name that is not a cache file name or a
    // failed write. On the web player: true, nothing written.
    static bool SaveDownloadedAsset(std::string_view downloadPath, std::span<const uint8_t> data);
    static bool SaveDownloadedTxt(std::string_view downloadPath, const std::shared_ptr<engine::TextAsset>& textAsset);
    // The two halves of a save for a writer of its own (the launcher's download queue writes on an
    // I/O worker). The cache path of a downloaded file in folder (DIR_Bundle or DIR_Config): empty,
    // with "[写文件失败] ..." logged, for a name that is not a cache file name. The record of a file
    // whose write completed: its manifest entry (the server's content hash) and, for a bundle, the
    // manifest write at most every SAVE_DELAY seconds. On the web player nothing is written or
    // recorded (SavesNothing).
    static std::string SaveTarget(std::string_view folder, std::string_view name);
    static void RecordSaved(std::string_view folder, std::string_view name);
    static bool SavesNothing();
    // Removes a damaged cached file with its manifest entry and writes the manifest, so the file
    // counts as absent and is fetched again. A file that cannot be removed keeps nothing in the
    // manifest either.
    static void DropCached(std::string_view folder, std::string_view name);
    // Writes the local manifest (indented JSON object, name -> content hash) atomically.
    static bool SaveLocalManifest();
    // The same write without holding up the frame: the text is taken now, on the main thread, and
    // written (atomically and durably, as SaveLocalManifest writes it) by a background thread. A
    // later save, in the background or not, always wins: the file never goes back to an older
    // text. A failure is logged on the main thread ("保存本地 Manifest 失败: ...").
    static void SaveLocalManifestInBackground();
    // Blocks until the background writes asked for so far are done (tests; ResetForTests waits).
    static void WaitForManifestWrites();

    static const std::string& BundleDownloadRoot();
    static const std::string& TxtDownloadRoot();
    static const std::string& LocalManifestPath();
    // Cached file name -> content hash when saved; the launcher removes deleted names.
    static std::map<std::string, std::string>& LocalManifestCache();
    // Names present in the packaged folder (always empty after InitSaveLocalPath).
    static std::vector<std::string>& BaseManifestCache();

    // The editor's build folder (set by the source choice of AssetManager).
    static void SetSourceDirectory(std::string directory);
    static const std::string& sourceDirectory();

    static void ResetForTests();
};

}  // namespace zantrel
