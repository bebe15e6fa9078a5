#pragma once

#include <memory>

#include "Content/LoadedAssets.h"
#include <string>
#include <string_view>

#include "Object.h"

namespace engine {

// A font by name. There are no glyph tables: text is measured with the UI's fixed metric
// (TextGenerator), whatever the font, so layout is the same on every machine; the software screen
// draws every text with one font file into those glyph boxes (RenderSettings.fontPath). Fonts are shared
// by name for the life of the process. Main thread only.
class Font final : public Object {
    struct Key {};

public:
    Font(Key, std::string name);

    // The font of that name ("Arial" when empty).
    static std::shared_ptr<Font> Get(std::string_view name);
    static std::shared_ptr<Font> Default();

private:
    // No glyph tables: the font holds only its record.
    LoadedAssets::Registration loaded_{this, LoadedAssetType::Font,
                                       [this] { return static_cast<std::int64_t>(sizeof(Font) + name().size()); }};
};

}  // namespace engine
