#include "Scripts/Asset/CdnFetch.h"

#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Asset/LocalAssetCache.h"
#include "Scripts/Utils/HashUtil.h"

#include "Debug.h"

namespace zantrel {

bool CdnFetch::IsListed(const std::string& folder, const std::string& name) {
  const std::string path = LocalAssetCache::GetAssetUrlInSubDir(folder, name);
  const auto& map = LocalAssetCache::ServerDirHashMap();
  const auto slash = path.rfind('/');
  if (map && (map->contains(HashUtil::GetSHA1HashForDic(path)) ||
              (slash != std::string::npos && map->contains(HashUtil::GetSHA1HashForDic(path.substr(0, slash))))))
    return true;
  engine::Debug::LogError("找不到资源目录哈希：" + path);
  return false;
}

engine::Routine CdnFetch::Attempt(std::string folder, std::string name, OnStart onStart, std::shared_ptr<Result> out) {
  if (!IsListed(folder, name)) {
    out->unlisted = true;
    out->error = "找不到资源目录哈希";
    co_return;
  }
  auto request = engine::WebRequest::Get(LocalAssetCache::GetCDNAssetUrl(folder, name));
  request->SetTimeout(kRequestTimeout);
  if (onStart) {
    try {
      onStart(request);
    } catch (const std::exception& e) {
      engine::Debug::LogException(e);
    }
  }
  auto sending = request->SendWebRequest();
  co_await sending;
  if (request->result() != engine::WebRequest::Result::Success) {
    out->error = request->error();
    co_return;
  }
  const auto body = request->data();
  out->bytes.assign(body.begin(), body.end());
  request->Dispose();
  out->error = ContentVerifier::CheckDownload(folder, name, out->bytes, &out->hashMatched);
  out->ok = out->error.empty();
  if (!out->ok) {
    out->bytes.clear();
    out->hashMatched = false;
  }
}

} // namespace zantrel
