#include "Scripts/Asset/TextSource.h"
#include "Format.h"

#include "UrlText.h"

#include "Scripts/Asset/AssetManager.h"
#include "Scripts/Asset/CdnFetch.h"
#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Asset/LocalAssetCache.h"
#include "Scripts/Utils/HashUtil.h"
#include "Scripts/Utils/StreamingAssetsHelper.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Content/TextAsset.h"
#include "Debug.h"

#include <algorithm>
#include <filesystem>

namespace zantrel {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<engine::TextAsset> ReadText(const std::string& key, const std::string& path) {
    auto bytes = runtime::AtomicFile::Read(path);
    if (!bytes) throw std::runtime_error("cannot read " + path);
    return engine::TextAsset::FromBytes(key, std::move(*bytes));
}

}  // namespace

std::string TextSource::TextFileName(std::string_view key) { return HashUtil::GetSHA1HashForDic(key) + ".csv"; }

engine::Routine TextSource::HandleTextFileLoading(std::string key) {
    const std::string name = TextFileName(key);
    if (engine::Application::isEditor() && AssetManager::UseBuildBundle()) {
        AssetManager::LoadingAssetEnd(key, TryLoadTextFromBuildDirectory(key, name));
        co_return;
    }
    if (!engine::Application::isEditor() && LocalAssetCache::LocalManifestCache().contains(name)) {
        if (auto text = TryLoadTextFromLocal(key, name)) {
            AssetManager::LoadingAssetEnd(key, text);
            co_return;
        }
    }
    const auto& packaged = LocalAssetCache::BaseManifestCache();
    if (std::find(packaged.begin(), packaged.end(), name) != packaged.end()) {
        auto read = std::make_shared<std::optional<std::string>>();
        auto finished = std::make_shared<bool>(false);
        engine::Routine reading = StreamingAssetsHelper::ReadTextFileAsync(
            LocalAssetCache::GetAssetUrlInSubDir(LocalAssetCache::DIR_Config, name),
            [read, finished](const std::string& text) {
                *read = text;
                *finished = true;
            },
            [name, finished](const std::string& error) {
                engine::Debug::LogWarning("[包体配置加载失败] " + name + ": " + error);
                *finished = true;
            });
        co_await std::move(reading);
        engine::WaitUntil answered([finished] { return *finished; });
        co_await std::move(answered);
        if (*read) {
            AssetManager::LoadingAssetEnd(key, engine::TextAsset::FromText(key, **read));
            co_return;
        }
    }
    engine::Routine download = DownloadTextFromRemote(key, name);
    co_await std::move(download);
}

std::shared_ptr<engine::TextAsset> TextSource::TryLoadTextFromLocal(const std::string& key, const std::string& name) {
    const std::string path = LocalAssetCache::GetLocalAssetUrl(LocalAssetCache::DIR_Config, name);
    try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            engine::Debug::LogWarning("[本地文件不存在] " + name);
            return nullptr;
        }
        auto bytes = runtime::AtomicFile::Read(path);
        if (!bytes) throw std::runtime_error("cannot read " + path);
        // Checked once per start: an edited table must not reach the game code.
        if (!ContentVerifier::CheckCachedBytes(LocalAssetCache::DIR_Config, name, *bytes)) return nullptr;
        return engine::TextAsset::FromBytes(key, std::move(*bytes));
    } catch (const std::exception& e) {
        engine::Debug::LogError(runtime::Format("[本地加载异常] {0}，异常: {1}", name, e.what()));
        return nullptr;
    }
}

std::shared_ptr<engine::TextAsset> TextSource::TryLoadTextFromBuildDirectory(const std::string& key,
                                                                             const std::string& name) {
    const std::string path = LocalAssetCache::GetBuildAssetUrl(LocalAssetCache::DIR_Config, name);
    try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            engine::Debug::LogError("[本地打包资源] 文本文件不存在: " + path);
            return nullptr;
        }
        return ReadText(key, path);
    } catch (const std::exception& e) {
        engine::Debug::LogError(runtime::Format("[本地打包资源] 文本文件加载异常: {0}，异常: {1}", name, e.what()));
        return nullptr;
    }
}

engine::Routine TextSource::DownloadTextFromRemote(std::string key, std::string name) {
    if (!CdnFetch::IsListed(LocalAssetCache::DIR_Config, name)) {
        AssetManager::LoadingAssetEnd(key, nullptr);
        co_return;
    }
    const std::string url = LocalAssetCache::GetCDNAssetUrl(LocalAssetCache::DIR_Config, name);
    std::shared_ptr<engine::TextAsset> text;
    for (int attempt = 1; attempt <= CdnFetch::kMaxAttempts && !text; ++attempt) {
        auto result = std::make_shared<CdnFetch::Result>();
        engine::Routine fetch = CdnFetch::Attempt(LocalAssetCache::DIR_Config, name, {}, result);
        co_await std::move(fetch);
        if (result->ok) {
            text = engine::TextAsset::FromBytes(key, std::move(result->bytes));
            if (LocalAssetCache::SaveDownloadedTxt(name, text)) LocalAssetCache::SaveLocalManifest();
            break;
        }
        engine::Debug::Log(runtime::Format("[Warning] 文本文件下载失败: {0}. 重试: {1}. 错误: {2}",
                                           runtime::UrlForLog(url), attempt, result->error));
        if (result->tooLarge) break;  // a size cap does not change between tries
        result.reset();
        co_await engine::WaitForSeconds(CdnFetch::kRetryPause);
    }
    if (!text)
        engine::Debug::LogError(runtime::Format("[Error] 文本文件加载失败: {0}. 已重试 {1} 次", runtime::UrlForLog(url),
                                                CdnFetch::kMaxAttempts));
    AssetManager::LoadingAssetEnd(key, text);
}

}  // namespace zantrel
