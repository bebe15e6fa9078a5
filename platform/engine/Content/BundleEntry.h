#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// What an entry's bytes hold; decides the asset object a load makes of them.
enum class AssetKind : uint8_t {
    Text = 1,      // raw bytes, also readable as UTF-8 text (tables, module images, anything else)
    Template = 2,  // JSON object tree
    Data = 3,      // JSON data asset typed by its "type" member
    Scene = 4,     // JSON scene: a list of root object trees
};

// How an entry's bytes are stored in the data section.
enum class EntryCodec : uint8_t {
    Stored = 0,
    Deflate = 1,  // zlib stream
};

std::string_view to_string(AssetKind kind);
std::string_view to_string(EntryCodec codec);

// One row of a bundle's table, as decoded (offsets relative to the data section).
struct BundleEntry {
    std::string path;  // full asset path, e.g. "Assets/Bundle/Base/Main.prefab"
    AssetKind kind = AssetKind::Text;
    EntryCodec codec = EntryCodec::Stored;
    uint64_t offset = 0;
    uint64_t storedSize = 0;
    uint64_t rawSize = 0;
    uint64_t xxh64 = 0;    // of the raw (decoded) bytes
    std::string metadata;  // JSON object text, or empty
};

}  // namespace engine
