#include "UI/TextureFormat.h"

namespace engine {

std::string_view to_string(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGB24:
            return "RGB24";
        case TextureFormat::RGBA32:
            return "RGBA32";
    }
    return "Unknown";
}

}  // namespace engine
