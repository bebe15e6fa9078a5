#pragma once

#include <string_view>

namespace engine {

// The three names an asset answers to inside a bundle.
class AssetPath {
public:
    AssetPath() = delete;

    // After the last '/' (the whole path when there is none).
    static std::string_view FileName(std::string_view path);
    // File name without its last extension: "Main.prefab" -> "Main", "a.b.dll" -> "a.b".
    // A leading dot does not start an extension (".gitkeep" stays whole).
    static std::string_view Stem(std::string_view path);
    // A path a bundle accepts: 1..1024 bytes of valid UTF-8 without NUL, '\', "//", a leading
    // or trailing '/', or a "." / ".." segment.
    static bool IsValid(std::string_view path);
    static bool IsValidUtf8(std::string_view text);
};

}  // namespace engine
