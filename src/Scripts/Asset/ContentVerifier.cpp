/*
 * Hashes file bytes and compares them with the hash the server table lists for their path. The
 * checks differ in what follows: the download and code bundle checks return a reason text and
 * leave the cache alone, while the two cached-file checks return a bool and drop a bad file. Those
 * two share a set of files already found intact, so that hashing is not repeated. The signature
 * check is separate and uses only the configured public key.
 */
#include "Scripts/Asset/ContentVerifier.h"
#include "Format.h"
#include "AsciiText.h"

#include "Scripts/Asset/AssetSettings.h"
#include "Scripts/Asset/AssetURL.h"
#include "Scripts/Asset/LocalAssetCache.h"

#include "Ed25519.h"
#include "Hash.h"

#include "AtomicFile.h"
#include "Debug.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace zantrel {
namespace {

// Hashes are compared as whole strings, so this length must agree with the table's entries.
constexpr size_t kContentHashBytes = 10;

// "<folder>/<name>/<expected hash>" of the cached files found intact under the current table.
std::set<std::string, std::less<>>& Verified() {
    static std::set<std::string, std::less<>> verified;
    return verified;
}

// The expected hash is part of the key, so when a new table lists another hash for a file, its old
// entry no longer matches and the file is hashed again.
std::string VerifiedKey(std::string_view folder, std::string_view name, std::string_view expected) {
    return std::string(folder) + "/" + std::string(name) + "/" + std::string(expected);
}

}  // namespace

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
    // Cleared first, so that a refused file and one without a listed hash both leave it false.
    if (hashMatched) *hashMatched = false;
    const auto expected = LocalAssetCache::GetServerFileHash(LocalAssetCache::GetAssetUrlInSubDir(folder, name));
    if (expected) {
        const std::string actual = ContentHash(bytes);
        if (!runtime::EqualsIgnoreCaseAscii(actual, *expected)) return "内容哈希不一致 " + actual + " != " + *expected;
        if (hashMatched) *hashMatched = true;
        return {};
    }
    // Other files without a hash of their own pass here, with hashMatched still false.
    if (folder == LocalAssetCache::DIR_Bundle && IsCodeBundle(name)) return "代码包没有文件哈希";
    return {};
}

// Stricter than CheckCachedBytes: a missing entry is a refusal, the remembered set is not
// consulted, so every call with an entry hashes the bytes, and a mismatch leaves the file in place
// for the caller to handle.
std::string ContentVerifier::CheckCachedCodeBundle(std::string_view name, std::span<const uint8_t> bytes) {
    const auto expected =
        LocalAssetCache::GetServerFileHash(LocalAssetCache::GetAssetUrlInSubDir(LocalAssetCache::DIR_Bundle, name));
    if (!expected) return "代码包没有文件哈希";
    const std::string actual = ContentHash(bytes);
    if (!runtime::EqualsIgnoreCaseAscii(actual, *expected)) return "内容哈希不一致 " + actual + " != " + *expected;
    return {};
}

bool ContentVerifier::CheckCachedBytes(std::string_view folder, std::string_view name, std::span<const uint8_t> bytes) {
    const auto expected = LocalAssetCache::GetServerFileHash(LocalAssetCache::GetAssetUrlInSubDir(folder, name));
    if (!expected) return true;
    const std::string key = VerifiedKey(folder, name, *expected);
    if (Verified().contains(key)) return true;
    const std::string actual = ContentHash(bytes);
    if (runtime::EqualsIgnoreCaseAscii(actual, *expected)) {
        // Only a match is remembered. A file that failed is hashed again after it has been fetched
        // anew.
        Verified().insert(key);
        return true;
    }
    engine::Debug::LogError(
        runtime::Format("[本地缓存损坏] {0}，内容哈希 {1} != {2}，已删除，将重新下载", name, actual, *expected));
    LocalAssetCache::DropCached(folder, name);
    return false;
}

bool ContentVerifier::CheckCachedFile(std::string_view folder, std::string_view name) {
    const auto expected = LocalAssetCache::GetServerFileHash(LocalAssetCache::GetAssetUrlInSubDir(folder, name));
    if (!expected) return true;
    // Looked up before the read, since sparing the disk access is the point. CheckCachedBytes
    // repeats the lookup and does the inserting or dropping.
    if (Verified().contains(VerifiedKey(folder, name, *expected))) return true;
    auto bytes = runtime::AtomicFile::Read(LocalAssetCache::GetLocalAssetUrl(folder, name));
    if (!bytes) {
        engine::Debug::LogError(runtime::Format("[本地缓存损坏] {0}，无法读取，将重新下载", name));
        LocalAssetCache::DropCached(folder, name);
        return false;
    }
    return CheckCachedBytes(folder, name, *bytes);
}

void ContentVerifier::ResetForTests() { Verified().clear(); }

bool ContentVerifier::VerifyTableSignature(std::span<const uint8_t> table, std::span<const uint8_t> signature) {
    const auto& key = AssetSettings::ContentPublicKey();
    // A missing key ends the expression before it is dereferenced.
    return key && runtime::Ed25519::Verify(*key, table, signature);
}

}  // namespace zantrel
