/*
 * Keeps a file's bytes as they came and decodes them on each text() call, so the returned string
 * is a new one every time.
 */
#include "Content/TextAsset.h"

#include "Utf.h"

namespace engine {

TextAsset::TextAsset(Key, std::string path, std::vector<uint8_t> bytes)
    : Asset(std::move(path)), bytes_(std::move(bytes)) {}

std::shared_ptr<TextAsset> TextAsset::FromBytes(std::string path, std::vector<uint8_t> bytes) {
    return std::make_shared<TextAsset>(Key{}, std::move(path), std::move(bytes));
}

std::shared_ptr<TextAsset> TextAsset::FromText(std::string path, std::string_view text) {
    return FromBytes(std::move(path), std::vector<uint8_t>(text.begin(), text.end()));
}

std::string TextAsset::text() const {
    std::string_view view(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    // EF BB BF 41 reads as "A", while bytes() still holds all four bytes.
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    return runtime::IsValidUtf8(view) ? std::string(view) : runtime::SanitizeUtf8(view);
}

}  // namespace engine
