/*
 * Runs one download attempt as a coroutine: it checks the hash table, sends the GET, then either
 * hands over verified bytes or records why there are none. Three function-local statics carry
 * state from one attempt to the next: bytes kept from broken transfers, names that passed their
 * size cap, and the stall limit. They have no lock, which is why everything here stays on one
 * thread.
 */
#include "Scripts/Asset/CdnFetch.h"

#include "Scripts/Asset/BundleSource.h"
#include "Scripts/Asset/ContentVerifier.h"
#include "Scripts/Asset/LocalAssetCache.h"
#include "Scripts/Utils/HashUtil.h"

#include "Debug.h"
#include "Scripts/Utils/AssetManifest.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace zantrel {
namespace {

std::set<std::string, std::less<>>& TooLarge() {
    static std::set<std::string, std::less<>> names;
    return names;
}

// The first bytes of files whose last attempt broke off, by "<folder>/<name>/<url>".
std::map<std::string, std::vector<uint8_t>, std::less<>>& Partial() {
    static std::map<std::string, std::vector<uint8_t>, std::less<>> partial;
    return partial;
}

std::chrono::milliseconds& Stall() {
    static std::chrono::milliseconds limit = std::chrono::seconds(CdnFetch::kRequestTimeout);
    return limit;
}

// The first byte offset of "bytes <first>-<last>/<total>"; none for anything else.
std::optional<uint64_t> RangeStart(const std::string& contentRange) {
    constexpr std::string_view kUnit = "bytes ";
    if (!std::string_view(contentRange).starts_with(kUnit)) return std::nullopt;
    // "bytes 4096-8191/8192" gives 4096. Missing digits or an overflowing number set ec, and the
    // dash test turns away "bytes 4096" with no range end.
    uint64_t first = 0;
    const char* begin = contentRange.data() + kUnit.size();
    const char* end = contentRange.data() + contentRange.size();
    auto [at, ec] = std::from_chars(begin, end, first);
    if (ec != std::errc() || at == end || *at != '-') return std::nullopt;
    return first;
}

}  // namespace

size_t CdnFetch::MaxBytes(const std::string& folder, const std::string& name) {
    if (folder != LocalAssetCache::DIR_Bundle) return kMaxFileBytes;
    const auto& manifest = BundleSource::manifest();
    const int32_t kb = manifest ? manifest->GetBundleSize(name) : 0;
    if (kb <= 0) return kMaxFileBytes;
    // The cast comes before the multiplication so that a large kilobyte count cannot overflow
    // int32_t. A listed size of 100 gives 100 * 1024 + 65536 = 167936 bytes.
    return std::min<size_t>(static_cast<size_t>(kb) * 1024u + kBundleSlackBytes, kMaxFileBytes + kBundleSlackBytes);
}

bool CdnFetch::WasTooLarge(const std::string& name) { return TooLarge().contains(name); }

std::chrono::milliseconds CdnFetch::StallLimit() { return Stall(); }
void CdnFetch::SetStallLimitForTests(std::chrono::milliseconds limit) { Stall() = limit; }

// Clears the size-cap names and restores the default stall limit too, so one test leaves nothing
// to the next.
void CdnFetch::ResetForTests() {
    Partial().clear();
    TooLarge().clear();
    Stall() = std::chrono::seconds(kRequestTimeout);
}

bool CdnFetch::IsListed(const std::string& folder, const std::string& name) {
    const std::string path = LocalAssetCache::GetAssetUrlInSubDir(folder, name);
    const auto& map = LocalAssetCache::ServerDirHashMap();
    const auto slash = path.rfind('/');
    // The file's own path is tried first, then the text before its last slash, so a folder entry
    // admits the files directly in it.
    if (map && (map->contains(HashUtil::GetSHA1HashForDic(path)) ||
                (slash != std::string::npos && map->contains(HashUtil::GetSHA1HashForDic(path.substr(0, slash))))))
        return true;
    engine::Debug::LogError("找不到资源目录哈希：" + path);
    return false;
}

// Parameters are taken by value because the coroutine outlives the call that created it. Pass a
// fresh Result: flags are set but not reset, and the body is appended to bytes.
engine::Routine CdnFetch::Attempt(std::string folder, std::string name, OnStart onStart, std::shared_ptr<Result> out) {
    if (!IsListed(folder, name)) {
        out->unlisted = true;
        out->error = "找不到资源目录哈希";
        co_return;
    }
    const std::string url = LocalAssetCache::GetCDNAssetUrl(folder, name);
    // With the URL in the key, bytes from one address are not joined to those of another.
    const std::string key = folder + "/" + name + "/" + url;
    std::vector<uint8_t> head;
    // The head is taken out of the map and put back only by the failure branches below. A routine
    // stopped while waiting therefore loses it, and the next attempt starts at byte 0.
    if (auto kept = Partial().find(key); kept != Partial().end()) {
        head = std::move(kept->second);
        Partial().erase(kept);
    }
    auto request = engine::WebRequest::Get(url);
    request->SetStallTimeout(Stall());
    request->SetMaxResponseBytes(MaxBytes(folder, name));
    request->SetKeepPartialBody(true);
    // Offsets count from 0, so with 4096 bytes held the first missing one is at 4096:
    // "bytes=4096-".
    if (!head.empty()) request->SetRequestHeader("Range", "bytes=" + std::to_string(head.size()) + "-");
    TooLarge().erase(name);
    if (onStart) {
        // A throwing callback is logged and the request is still sent.
        try {
            onStart(request);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
    auto sending = request->SendWebRequest();
    co_await sending;
    // Where the body starts in the file: after the kept head for a 206 that continues it, else at 0.
    const auto start = RangeStart(request->GetResponseHeader("Content-Range"));
    // Any other offset would leave a gap or an overlap when joined to the head.
    const bool continues = !head.empty() && start && *start == head.size();
    if (request->result() != engine::WebRequest::Result::Success) {
        out->error = request->error();
        if (request->result() == engine::WebRequest::Result::DataProcessingError) {
            out->tooLarge = true;
            TooLarge().insert(name);
        } else if (const auto part = request->partialData(); !part.empty() && (continues || !start)) {
            // Broke off: the next attempt asks for the rest.
            if (!continues) head.clear();
            head.insert(head.end(), part.begin(), part.end());
            // A head that has already reached the cap is not worth resuming; the next attempt
            // starts over.
            if (head.size() < MaxBytes(folder, name)) Partial()[key] = std::move(head);
        } else if (!head.empty() && request->responseCode() == 0) {
            Partial()[key] = std::move(head);  // nothing came this time: keep what the last one had
        }
        co_return;
    }
    const auto body = request->data();
    if (continues) out->bytes = std::move(head);
    out->bytes.insert(out->bytes.end(), body.begin(), body.end());
    request->Dispose();
    // The check covers head and body joined. On failure nothing returns to the partial map, so a
    // retry fetches the whole file.
    out->error = ContentVerifier::CheckDownload(folder, name, out->bytes, &out->hashMatched);
    out->ok = out->error.empty();
    if (!out->ok) {
        out->bytes.clear();
        out->hashMatched = false;
    }
}

}  // namespace zantrel
