#include "UI/FontStyle.h"

#include "Utf.h"

namespace engine {

std::string_view to_string(FontStyle style) {
    switch (style) {
        case FontStyle::Normal:
            return "Normal";
        case FontStyle::Bold:
            return "Bold";
        case FontStyle::Italic:
            return "Italic";
        case FontStyle::BoldAndItalic:
            return "BoldAndItalic";
    }
    return "Normal";
}

std::optional<FontStyle> FontStyleFromName(std::string_view name) {
    for (auto s : {FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic}) {
        if (runtime::EqualsIgnoreCaseAscii(name, to_string(s))) return s;
    }
    return std::nullopt;
}

}  // namespace engine
