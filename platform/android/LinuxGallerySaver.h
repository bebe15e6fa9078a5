#pragma once

#include <filesystem>
#include <optional>

#include "GallerySaver.h"

namespace android {

// GallerySaver on this machine: the album is the folder Pictures/ in the application's data
// folder (or the folder given). A name is a plain file name: empty, ".", "..", one holding a
// path separator, ".." or a NUL, are refused, as are bytes that do not start with the PNG
// signature. A name already in the album gets "_1", "_2", ... before its extension. Each file is
// written atomically (temporary file, flush, rename). Main thread (names are chosen without a
// lock across processes).
class LinuxGallerySaver final : public GallerySaver {
public:
    explicit LinuxGallerySaver(std::optional<std::filesystem::path> album = std::nullopt);

    std::string SaveImageToAlbum(std::span<const uint8_t> png, const std::string& fileName) override;

    // <data folder>/Pictures.
    static std::filesystem::path DefaultAlbum();

private:
    std::optional<std::filesystem::path> album_;
};

}  // namespace android
