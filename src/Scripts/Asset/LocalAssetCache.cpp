/*
 * Maps asset names to cache paths and CDN URLs through a table of hashed paths, and keeps a
 * manifest of what has been saved. One shared State must be filled first: InitSaveLocalPath sets
 * the manifest path that saving needs, and SetServerDirHashMap supplies the table and CDN base
 * behind the URLs and recorded hashes. A download has its name checked, is written, and is then
 * recorded in the in-memory manifest. That manifest reaches disk through ManifestWrites, whose
 * tickets order writes on the caller's thread against those of one worker thread.
 */
#include "Scripts/Asset/LocalAssetCache.h"
#include "Format.h"

#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Asset/AssetURL.h"
#include "Scripts/Utils/AssetNameRules.h"
#include "Scripts/Utils/HashUtil.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Content/TextAsset.h"
#include "Debug.h"
#include "Json.h"
#include "MainThread.h"
#include "Time.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace zantrel {
namespace {

namespace fs = std::filesystem;

// Has no lock because it is used on the main thread only; the manifest worker is given copies of
// the path and text and never reads it.
struct State {
    std::string bundleDownloadRoot;
    std::string txtDownloadRoot;
    std::string localManifestPath;
    std::map<std::string, std::string> localManifest;
    std::vector<std::string> baseManifest;
    std::shared_ptr<DirHashMap> serverDirHashMap = std::make_shared<DirHashMap>();
    std::string assetCdnUrl;
    // Keyed by relative path. The URLs contain both the CDN base and a content hash, so the memo
    // is emptied whenever either is set anew.
    std::unordered_map<std::string, std::string> serverUrlMap;
    double lastSaveTime = 0.0;
    std::string sourceDirectory;
};

State& S() {
    static State state;
    return state;
}

// Every write of the manifest file, in the order the saves were asked for. Each save takes a ticket
// on the main thread when its text is made; a background write whose ticket is older than that of
// a write already begun is dropped, so the file never goes back to an older text.
class ManifestWrites {
public:
    ~ManifestWrites() {
        if (worker_.joinable()) {
            worker_.request_stop();
            wake_.notify_all();
            worker_.join();  // the text waiting, if any, is still written
        }
    }

    // The first ticket is 1, above the initial begun_ of 0, so the first write is never taken for
    // an outdated one.
    uint64_t Ticket() { return ++tickets_; }

    // On the caller's thread.
    bool Write(uint64_t ticket, const std::string& path, const std::string& text, std::string* error) {
        // Holding the mutex through the whole write keeps two threads from writing the file at
        // once; a caller may therefore wait here for the worker's write to finish.
        std::lock_guard lock(fileMutex_);
        if (ticket < begun_) return true;  // a newer text is on disk or on its way there
        // Set before the write, so an older text stays barred even if this write fails. Example:
        // text 4 is queued and text 5 is written directly; when the worker arrives with 4, 4 < 5
        // and it is dropped as a success.
        begun_ = ticket;
        return runtime::AtomicFile::WriteText(path, text, error);
    }

    // Only the newest text waiting matters: an older one not yet begun is replaced.
    void Queue(uint64_t ticket, std::string path, std::string text) {
        {
            std::lock_guard lock(mutex_);
            waiting_ = Job{ticket, std::move(path), std::move(text)};
            // The worker starts with the first queued write, so a run that saves only directly has
            // no extra thread.
            if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { Run(stop); });
        }
        wake_.notify_one();
    }

    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        // Both conditions are needed: the worker empties waiting_ before it writes, so during the
        // write only busy_ shows that work remains.
        idle_.wait(lock, [&] { return !waiting_ && !busy_; });
    }

private:
    struct Job {
        uint64_t ticket;
        std::string path;
        std::string text;
    };

    void Run(std::stop_token stop) {
        while (true) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                // Wakes for a text or for a stop request. If both are present the text is taken
                // first, and the next round finds nothing and returns.
                wake_.wait(lock, stop, [&] { return waiting_.has_value(); });
                if (!waiting_) return;  // stopped with nothing left to write
                job = std::move(*waiting_);
                // Moving the value out does not empty the optional; without the reset the same job
                // would be seen again.
                waiting_.reset();
                busy_ = true;
            }
            std::string error;
            // Runs without mutex_, so Queue on the main thread never waits for the disk. After a
            // stop request a failure is not posted, as the program is shutting the writer down.
            if (!Write(job.ticket, job.path, job.text, &error) && !stop.stop_requested())
                engine::MainThread::Post([error] { engine::Debug::LogError("保存本地 Manifest 失败: " + error); });
            std::lock_guard lock(mutex_);
            busy_ = false;
            // A text queued during the write keeps the waiters asleep until it has been written
            // too.
            if (!waiting_) idle_.notify_all();
        }
    }

    std::atomic<uint64_t> tickets_{0};
    std::mutex fileMutex_;  // held while the file is written
    uint64_t begun_ = 0;    // under fileMutex_: the ticket of the newest write begun
    std::mutex mutex_;      // guards waiting_ and busy_
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::optional<Job> waiting_;
    bool busy_ = false;
    std::jthread worker_;  // last: joined before the rest goes
};

ManifestWrites& Writes() {
    static ManifestWrites writes;
    return writes;
}

std::string ManifestText() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, hash] : S().localManifest) json[name] = hash;
    return json.dump(2);
}

bool IsWebGL() { return engine::Application::platform() == engine::RuntimePlatform::WebGLPlayer; }

// Converts ASCII letters only and ignores the locale, so folder names come out the same on every
// machine.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A path without a slash gives an empty view, which Lookup treats as not found.
std::string_view DirectoryPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The table is keyed by the hash of the path, not the path itself. The pointer leads into the
// current table and is valid only until that table is replaced or the entry removed.
const std::string* Lookup(std::string_view path) {
    const auto& map = S().serverDirHashMap;
    if (!map || path.empty()) return nullptr;
    auto it = map->find(HashUtil::GetSHA1HashForDic(path));
    return it == map->end() ? nullptr : &it->second;
}

// Uses the error_code overloads, so a folder that cannot be created is logged instead of throwing,
// and root keeps the path either way.
void EnsureRoot(std::string& root, const std::string& path, const char* logText) {
    root = path;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        engine::Debug::Log(logText + root);
        fs::create_directories(root, ec);
        if (ec) engine::Debug::LogError(runtime::Format("[写文件失败] {0} 错误：{1}", root, ec.message()));
    }
}

std::map<std::string, std::string> ReadLocalManifest(const std::string& path) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // A missing manifest is the normal first run: empty and not logged as an error.
    if (!fs::exists(path, ec)) return out;
    const auto fail = [&](const std::string& why) {
        engine::Debug::LogError(runtime::Format("读取本地 Manifest 失败: {0} url: {1}", why, path));
        return std::map<std::string, std::string>{};
    };
    const auto text = runtime::AtomicFile::ReadText(path, LocalAssetCache::kMaxManifestBytes);
    if (!text) return fail("cannot read the file");
    // With exceptions turned off, malformed text comes back as a discarded value, tested next.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded()) return fail("not JSON");
    if (json.is_null()) return out;
    if (!json.is_object()) return fail("not a JSON object");
    for (const auto& [name, hash] : json.items()) {
        // A bad entry is skipped by itself, so the rest of the manifest survives it.
        if (!AssetNameRules::IsCacheFileName(name) || !hash.is_string()) {
            engine::Debug::LogError("[本地 Manifest] 非法条目已跳过: " + name);
            continue;
        }
        out[name] = hash.get<std::string>();
    }
    return out;
}

bool WriteFailed(std::string_view name, const std::string& why) {
    engine::Debug::LogError(runtime::Format("[写文件失败] {0} 错误：{1}", name, why));
    return false;
}

bool WriteCacheFile(std::string_view name, const std::string& path, std::span<const uint8_t> data) {
    std::error_code ec;
    // Creates the two-letter subfolder on first use; a folder that already exists is not an error.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) return WriteFailed(name, ec.message());
    std::string error;
    if (!runtime::AtomicFile::Write(path, data, &error)) return WriteFailed(name, error);
    return true;
}

}  // namespace

void LocalAssetCache::InitSaveLocalPath(const std::function<void()>& onComplete) {
    State& s = S();
    // Starts the throttle here, so the first manifest write caused by a saved bundle comes more
    // than SAVE_DELAY seconds after initialisation.
    s.lastSaveTime = engine::Time::timeAsDouble();
    const std::string local = AssetURL::GetLocalUrl();
    if (!IsWebGL()) {
        EnsureRoot(s.bundleDownloadRoot, local + "/" + DIR_Bundle, "创建本地资源包下载根目录：");
        EnsureRoot(s.txtDownloadRoot, local + "/" + DIR_Config, "创建本地文本下载根目录：");
    } else {
        s.bundleDownloadRoot.clear();
        s.txtDownloadRoot.clear();
    }
    s.localManifestPath = local + "/" + LOCAL_ASSET_MANIFEST;
    s.localManifest = ReadLocalManifest(s.localManifestPath);
    s.baseManifest.clear();
    std::string shown = s.bundleDownloadRoot;
    // Shortens only the text for the log. The search resumes at the place of the removal:
    // "/data/Bundle" is shown as "/data/".
    for (auto pos = shown.find(DIR_Bundle); pos != std::string::npos; pos = shown.find(DIR_Bundle, pos))
        shown.erase(pos, std::string_view(DIR_Bundle).size());
    engine::Debug::Log(runtime::Format("本地资源包下载根目录：{0} - 缓存资源数量：{1} - 包体资源数量：{2}", shown,
                                       s.localManifest.size(), s.baseManifest.size()));
    if (onComplete) onComplete();
}

void LocalAssetCache::SetServerDirHashMap(std::shared_ptr<DirHashMap> dirHashMap) {
    // A null map becomes an empty table, so ServerDirHashMap never returns null.
    S().serverDirHashMap = dirHashMap ? std::move(dirHashMap) : std::make_shared<DirHashMap>();
    S().assetCdnUrl = AssetSettings::CdnUrl() + "/StreamingAssets";
    S().serverUrlMap.clear();
}

const std::shared_ptr<DirHashMap>& LocalAssetCache::ServerDirHashMap() { return S().serverDirHashMap; }

// With folder "Bundle" and name "AB12.bundle" the memo key is "Bundle/ab/AB12.bundle"; if the
// table lists that file with hash h, the URL ends in "/StreamingAssets/file/h/AB12.bundle".
std::string LocalAssetCache::GetCDNAssetUrl(std::string_view folder, std::string_view name) {
    std::string path = GetAssetUrlInSubDir(folder, name);
    if (auto it = S().serverUrlMap.find(path); it != S().serverUrlMap.end()) return it->second;
    std::string url = S().assetCdnUrl + "/" + GetServerAssetUrl(path);
    S().serverUrlMap.emplace(std::move(path), url);
    return url;
}

std::string LocalAssetCache::GetServerAssetUrl(std::string_view firePath) {
    // The file's own entry is tried first because it is more specific; for "Bundle/ab/ab12.bundle"
    // the fallback looks up "Bundle/ab".
    if (const auto* hash = Lookup(firePath)) return "file/" + *hash + "/" + std::string(FileNamePart(firePath));
    if (const auto* hash = Lookup(DirectoryPart(firePath)))
        return "tree/" + *hash + "/" + std::string(FileNamePart(firePath));
    engine::Debug::LogError("找不到资源目录哈希：" + std::string(firePath));
    return {};
}

std::string LocalAssetCache::GetServerAssetHash(std::string_view firePath) {
    if (const auto* hash = Lookup(firePath)) return *hash;
    if (const auto* hash = Lookup(DirectoryPart(firePath))) return *hash;
    engine::Debug::LogError("找不到资源目录哈希：" + std::string(firePath));
    return {};
}

// Unlike GetServerAssetHash it neither falls back to the folder nor logs, so a caller can test
// whether the file itself is listed.
std::optional<std::string> LocalAssetCache::GetServerFileHash(std::string_view firePath) {
    if (const auto* hash = Lookup(firePath)) return *hash;
    return std::nullopt;
}

std::string LocalAssetCache::GetSubFolderFromFileName(std::string_view fileName) {
    // Names too short for two letters share the folder "00"; "Ab12" goes to "ab".
    if (fileName.size() < 2) return "00";
    return {Lower(fileName[0]), Lower(fileName[1])};
}

std::string LocalAssetCache::GetAssetUrlInSubDir(std::string_view folder, std::string_view assetName) {
    return std::string(folder) + "/" + GetSubFolderFromFileName(assetName) + "/" + std::string(assetName);
}

std::string LocalAssetCache::GetLocalAssetUrl(std::string_view dir, std::string_view assetName) {
    return AssetURL::GetLocalUrl() + "/" + GetAssetUrlInSubDir(dir, assetName);
}

std::string LocalAssetCache::GetBuildAssetUrl(std::string_view dir, std::string_view assetName) {
    return S().sourceDirectory + "/" + GetAssetUrlInSubDir(dir, assetName);
}

std::string LocalAssetCache::GetsStreamingAssetAssetUrl(std::string_view dir, std::string_view assetName) {
    return engine::Application::streamingAssetsPath() + "/" + GetAssetUrlInSubDir(dir, assetName);
}

std::string LocalAssetCache::GetBundleLocalFilePath(std::string_view assetPath) {
    return GetLocalAssetUrl(DIR_Bundle, assetPath);
}

std::string LocalAssetCache::GetTxtLocalFilePath(std::string_view assetPath) {
    return GetLocalAssetUrl(DIR_Config, assetPath);
}

std::string LocalAssetCache::GetAssetBundleName(std::string_view url) {
    std::string named(url);
    if (AssetURL::IsInPackageBundle(url)) {
        named = AssetURL::GetPackageBundlePath(url);
        if (named.empty()) {
            // Contained, not at the start: keep the url up to the end of the earliest directory found.
            size_t best = std::string_view::npos, end = 0;
            for (const char* dir : AssetURL::inPackageBundleURL) {
                const auto pos = url.find(dir);
                // The strict comparison keeps the earliest match, and the first directory in the
                // list when two start at the same place. A directory of 3 characters found at
                // position 5 sets end to 8, so the first 8 characters are hashed.
                if (pos != std::string_view::npos && pos < best) {
                    best = pos;
                    end = pos + std::string_view(dir).size();
                }
            }
            named = std::string(url.substr(0, end));
        }
    }
    return HashUtil::GetSHA1HashForDic(named) + ".bundle";
}

std::string LocalAssetCache::SaveTarget(std::string_view folder, std::string_view name) {
    // The name becomes part of a path, so it is checked before any path is built.
    if (!AssetNameRules::IsCacheFileName(name)) {
        WriteFailed(name, "非法文件名");
        return {};
    }
    return GetLocalAssetUrl(folder, name);
}

// Call it only once the file is completely written. The hash comes from the current server table,
// not from the bytes, so the table must still be the one the download was made with.
void LocalAssetCache::RecordSaved(std::string_view folder, std::string_view name) {
    if (IsWebGL()) return;
    S().localManifest[std::string(name)] = GetServerAssetHash(GetAssetUrlInSubDir(folder, name));
    // A text file's entry stays in memory until something else saves the manifest.
    if (folder != DIR_Bundle) return;
    const double now = engine::Time::timeAsDouble();
    // Example with the last save at 20 s: a bundle recorded at 28 s stays in memory, and one at
    // 30.5 s writes both, since 10.5 > 10.
    if (now - S().lastSaveTime > SAVE_DELAY) {
        // Set before the write, so a failed write is not retried at every following bundle but
        // waits out the delay as well.
        S().lastSaveTime = now;
        SaveLocalManifest();
    }
}

bool LocalAssetCache::SavesNothing() { return IsWebGL(); }

bool LocalAssetCache::SaveDownloadedAsset(std::string_view downloadPath, std::span<const uint8_t> data) {
    if (IsWebGL()) return true;
    const std::string path = SaveTarget(DIR_Bundle, downloadPath);
    // Writing comes before recording, so a failed write adds no manifest entry.
    if (path.empty() || !WriteCacheFile(downloadPath, path, data)) return false;
    RecordSaved(DIR_Bundle, downloadPath);
    return true;
}

bool LocalAssetCache::SaveDownloadedTxt(std::string_view downloadPath,
                                        const std::shared_ptr<engine::TextAsset>& textAsset) {
    if (IsWebGL()) return true;
    if (!textAsset) return WriteFailed(downloadPath, "没有文本");
    // This local string owns the bytes that the span below points to, so it must outlive the
    // write.
    const std::string text = textAsset->text();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const std::string path = SaveTarget(DIR_Config, downloadPath);
    if (path.empty() || !WriteCacheFile(downloadPath, path, std::span(bytes, text.size()))) return false;
    RecordSaved(DIR_Config, downloadPath);
    return true;
}

void LocalAssetCache::DropCached(std::string_view folder, std::string_view name) {
    if (!AssetNameRules::IsCacheFileName(name)) return;
    std::error_code ec;
    // A file that is already gone is not an error for fs::remove; its entry is still erased and
    // the manifest still saved.
    fs::remove(GetLocalAssetUrl(folder, name), ec);
    if (ec) engine::Debug::LogError(runtime::Format("[删除文件失败] {0} 失败原因: {1}", name, ec.message()));
    S().localManifest.erase(std::string(name));
    SaveLocalManifest();
}

bool LocalAssetCache::SaveLocalManifest() {
    if (IsWebGL()) return true;
    std::string error;
    // The path is empty until InitSaveLocalPath has run; saving earlier fails with this message
    // instead of writing to an empty path.
    if (S().localManifestPath.empty())
        error = "the cache is not initialised";
    else if (Writes().Write(Writes().Ticket(), S().localManifestPath, ManifestText(), &error))
        return true;
    engine::Debug::LogError("保存本地 Manifest 失败: " + error);
    return false;
}

void LocalAssetCache::SaveLocalManifestInBackground() {
    if (IsWebGL()) return;
    if (S().localManifestPath.empty()) {
        engine::Debug::LogError("保存本地 Manifest 失败: the cache is not initialised");
        return;
    }
    // Ticket and text are both made on the main thread within this call, so later changes to the
    // map are not in this write and need another save.
    Writes().Queue(Writes().Ticket(), S().localManifestPath, ManifestText());
}

void LocalAssetCache::WaitForManifestWrites() { Writes().WaitUntilIdle(); }

const std::string& LocalAssetCache::BundleDownloadRoot() { return S().bundleDownloadRoot; }
const std::string& LocalAssetCache::TxtDownloadRoot() { return S().txtDownloadRoot; }
const std::string& LocalAssetCache::LocalManifestPath() { return S().localManifestPath; }
// Callers get the live map: an edit takes effect at once in memory but reaches the file only with
// the next save.
std::map<std::string, std::string>& LocalAssetCache::LocalManifestCache() { return S().localManifest; }
std::vector<std::string>& LocalAssetCache::BaseManifestCache() { return S().baseManifest; }

void LocalAssetCache::SetSourceDirectory(std::string directory) { S().sourceDirectory = std::move(directory); }
const std::string& LocalAssetCache::sourceDirectory() { return S().sourceDirectory; }

void LocalAssetCache::ResetForTests() {
    WaitForManifestWrites();  // nothing of this run may land in the next one's folder
    // The ticket counter lives outside State and keeps rising, so writes after a reset are not
    // mistaken for older ones.
    S() = State{};
}

}  // namespace zantrel
