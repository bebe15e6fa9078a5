/*
 * Cuts names out of asset paths and checks which paths are acceptable. FileName and Stem return
 * views into their argument, so the caller's text must outlive them.
 */
#include "Content/AssetPath.h"

#include "Utf.h"

namespace engine {

std::string_view AssetPath::FileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view AssetPath::Stem(std::string_view path) {
    const std::string_view name = FileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

bool AssetPath::IsValidUtf8(std::string_view s) { return runtime::IsValidUtf8(s); }

bool AssetPath::IsValid(std::string_view path) {
    if (path.empty() || path.size() > 1024 || !IsValidUtf8(path)) return false;
    if (path.front() == '/' || path.back() == '/') return false;
    size_t start = 0;
    // Walks the segments between slashes. For "a/b" (size 3) start goes 0, 2, 4 and the loop ends;
    // "a//b" yields an empty segment at 2 and is refused.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (c == '\0' || c == '\\') return false;
        start = end + 1;
    }
    return true;
}

}  // namespace engine
