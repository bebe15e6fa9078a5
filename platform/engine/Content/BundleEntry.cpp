/*
 * Gives the entry enums readable names.
 */
#include "Content/BundleEntry.h"

namespace engine {

std::string_view to_string(AssetKind kind) {
    switch (kind) {
        case AssetKind::Text:
            return "Text";
        case AssetKind::Template:
            return "Template";
        case AssetKind::Data:
            return "Data";
        case AssetKind::Scene:
            return "Scene";
    }
    // Placed after the switch, without a default case, to catch values cast from a byte that match
    // no enumerator.
    return "Unknown";
}

std::string_view to_string(EntryCodec codec) {
    switch (codec) {
        case EntryCodec::Stored:
            return "Stored";
        case EntryCodec::Deflate:
            return "Deflate";
    }
    return "Unknown";
}

}  // namespace engine
