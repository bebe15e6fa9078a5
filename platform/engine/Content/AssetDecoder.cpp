/*
 * Picks the way to build an asset from its kind. Text takes the bytes as they are; the other kinds
 * are parsed as JSON first and handed to their own factory together with the resolver for
 * references. Failures come back as a null asset with the reason in *error.
 */
#include "Content/AssetDecoder.h"

#include "Content/DataAsset.h"
#include "Content/DataAssetTypes.h"
#include "Content/SceneAsset.h"
#include "Content/Template.h"
#include "Content/TextAsset.h"
#include "JsonUtil.h"

namespace engine {

std::shared_ptr<Asset> AssetDecoder::Decode(const std::string& path, AssetKind kind, std::vector<uint8_t> bytes,
                                            const AssetResolver& resolver, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Asset> {
        if (error) *error = why;
        return nullptr;
    };
    // Returns before the JSON parse, since text entries may hold any bytes.
    if (kind == AssetKind::Text) return TextAsset::FromBytes(path, std::move(bytes));

    // A view into bytes, which must therefore stay in place until the parse is done.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto json = runtime::ParseJson(text);
    if (!json) return fail(path + ": not valid JSON");
    switch (kind) {
        case AssetKind::Template:
            return Template::Create(path, std::move(*json), resolver, error);
        case AssetKind::Scene:
            return SceneAsset::Create(path, *json, resolver, error);
        case AssetKind::Data: {
            if (!json->is_object()) return fail(path + ": a data asset is a JSON object");
            auto type = runtime::GetString(*json, "type");
            if (!type) return fail(path + ": data asset without a \"type\"");
            auto asset = DataAssetTypes::Create(*type);
            // Load reports bad fields by throwing; both handlers turn that into the ordinary
            // failure result, so it does not escape to the bundle.
            try {
                asset->Load(path, *json, resolver);
            } catch (const std::exception& e) {
                return fail(path + ": " + *type + " refused its fields: " + e.what());
            } catch (...) {
                return fail(path + ": " + *type + " refused its fields");
            }
            return asset;
        }
        case AssetKind::Text:
            break;
    }
    return fail(path + ": unknown asset kind");
}

}  // namespace engine
