#pragma once

#include <string_view>

namespace engine {

// Pixel layouts of textures and read-back data: 8 bits per channel.
enum class TextureFormat { RGB24, RGBA32 };

constexpr int BytesPerPixel(TextureFormat format) { return format == TextureFormat::RGB24 ? 3 : 4; }
std::string_view to_string(TextureFormat format);

}  // namespace engine
