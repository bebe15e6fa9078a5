#include "Scripts/Asset/ContentVerifier.h"

#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Asset/AssetURL.h"
#include "Scripts/Asset/LocalAssetCache.h"

#include "Ed25519.h"
#include "Hash.h"

#include <algorithm>
#include <cctype>

namespace zantrel {
namespace {

constexpr size_t kContentHashBytes = 10;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

} // namespace

std::string ContentVerifier::ContentHash(std::span<const uint8_t> bytes) {
  const auto digest = runtime::Sha256(bytes);
  return runtime::ToHex(std::span<const uint8_t>(digest.data(), kContentHashBytes));
}

bool ContentVerifier::IsCodeBundle(std::string_view bundleName) {
  return bundleName == LocalAssetCache::GetAssetBundleName(AssetURL::AotDll) ||
         bundleName == LocalAssetCache::GetAssetBundleName(AssetURL::HotDll) ||
         bundleName == LocalAssetCache::GetAssetBundleName("Assets/Bundle/Dll/DLLManifest.asset");
}

std::string ContentVerifier::CheckDownload(std::string_view folder, std::string_view name,
                                           std::span<const uint8_t> bytes, bool* hashMatched) {
  if (hashMatched) *hashMatched = false;
  const auto expected = LocalAssetCache::GetServerFileHash(LocalAssetCache::GetAssetUrlInSubDir(folder, name));
  if (expected) {
    const std::string actual = ContentHash(bytes);
    if (!EqualsIgnoreCase(actual, *expected)) return "内容哈希不一致 " + actual + " != " + *expected;
    if (hashMatched) *hashMatched = true;
    return {};
  }
  if (folder == LocalAssetCache::DIR_Bundle && IsCodeBundle(name)) return "代码包没有文件哈希";
  return {};
}

std::string ContentVerifier::CheckCachedCodeBundle(std::string_view name, std::span<const uint8_t> bytes) {
  const auto expected =
      LocalAssetCache::GetServerFileHash(LocalAssetCache::GetAssetUrlInSubDir(LocalAssetCache::DIR_Bundle, name));
  if (!expected) return "代码包没有文件哈希";
  const std::string actual = ContentHash(bytes);
  if (!EqualsIgnoreCase(actual, *expected)) return "内容哈希不一致 " + actual + " != " + *expected;
  return {};
}

bool ContentVerifier::VerifyTableSignature(std::span<const uint8_t> table, std::span<const uint8_t> signature) {
  const auto& key = AssetSettings::ContentPublicKey();
  return key && runtime::Ed25519::Verify(*key, table, signature);
}

} // namespace zantrel
