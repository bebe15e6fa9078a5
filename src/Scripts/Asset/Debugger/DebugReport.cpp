/*
 * Converts a report to compact JSON bytes and back. Reading is all or nothing: one member of the
 * wrong type or one list entry that is not an object discards the whole report, while absent or
 * null members are tolerated. The member names are spelled out in both directions and must stay
 * the same in both.
 */
#include "Scripts/Asset/Debugger/DebugReport.h"

#include "Json.h"
#include "JsonUtil.h"

#include <string>
#include <string_view>

namespace zantrel {
namespace {

using runtime::Json;

// Reads member `key` into `out` when present; throws nlohmann's type_error when it does not fit.
template <class T>
void Read(const Json& json, const char* key, T& out) {
    // Null counts as absent, so out keeps the value it had.
    if (auto it = json.find(key); it != json.end() && !it->is_null()) out = it->get<T>();
}

}  // namespace

DebugReport::DebugReport() {
    // A report usually lists a few hundred of each.
    assetInfos.reserve(500);
    bundleInfos.reserve(500);
}

std::vector<uint8_t> DebugReport::Serialize(const DebugReport& report) {
    // Made an array explicitly, because a default Json is null and an empty report would then not
    // write [].
    Json assets = Json::array();
    for (const auto& a : report.assetInfos)
        assets.push_back({{"idx", a.idx},
                          {"assetUrl", a.assetUrl},
                          {"assetName", a.assetName},
                          {"referenceBundles", a.referenceBundles}});
    Json bundles = Json::array();
    for (const auto& b : report.bundleInfos)
        bundles.push_back({{"idx", b.idx},
                           {"bundleName", b.bundleName},
                           {"bundleSha1Name", b.bundleSha1Name},
                           {"referenceBundles", b.referenceBundles}});
    Json json{
        {"frameCount", report.frameCount}, {"assetInfos", std::move(assets)}, {"bundleInfos", std::move(bundles)}};
    // An indent of -1 writes a single line. The replace handler swaps invalid UTF-8 for U+FFFD,
    // where the default handler would throw on a badly encoded name.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<DebugReport> DebugReport::Deserialize(std::span<const uint8_t> data) {
    auto json = runtime::ParseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!json || !json->is_object()) return std::nullopt;
    try {
        DebugReport report;
        Read(*json, "frameCount", report.frameCount);
        if (auto it = json->find("assetInfos"); it != json->end() && !it->is_null()) {
            // get_ref throws when the member is not an array, and the catch below turns that into
            // nullopt. Iterating directly would accept an object and walk its values.
            for (const auto& item : it->get_ref<const Json::array_t&>()) {
                // find() on a non-object reports nothing found, so without this test an entry such
                // as 5 would become an info full of defaults.
                if (!item.is_object()) return std::nullopt;
                DebugAssetInfo info;
                Read(item, "idx", info.idx);
                Read(item, "assetUrl", info.assetUrl);
                Read(item, "assetName", info.assetName);
                Read(item, "referenceBundles", info.referenceBundles);
                report.assetInfos.push_back(std::move(info));
            }
        }
        if (auto it = json->find("bundleInfos"); it != json->end() && !it->is_null()) {
            for (const auto& item : it->get_ref<const Json::array_t&>()) {
                if (!item.is_object()) return std::nullopt;
                DebugBundleInfo info;
                Read(item, "idx", info.idx);
                Read(item, "bundleName", info.bundleName);
                Read(item, "bundleSha1Name", info.bundleSha1Name);
                Read(item, "referenceBundles", info.referenceBundles);
                report.bundleInfos.push_back(std::move(info));
            }
        }
        // Reached only when every entry was read; a partly filled report is not handed out.
        return report;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace zantrel
