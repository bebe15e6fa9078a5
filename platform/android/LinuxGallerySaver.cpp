#include "LinuxGallerySaver.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

#include "Application.h"
#include "AtomicFile.h"

namespace android {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kMaxSuffix = 9999;

bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace

LinuxGallerySaver::LinuxGallerySaver(std::optional<std::filesystem::path> album) : album_(std::move(album)) {}

std::filesystem::path LinuxGallerySaver::DefaultAlbum() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "Pictures";
}

std::string LinuxGallerySaver::SaveImageToAlbum(std::span<const uint8_t> png, const std::string& fileName) {
    if (!PlainFileName(fileName)) throw std::invalid_argument("invalid file name for the album");
    if (png.size() < kPngSignature.size() || !std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin()))
        throw std::invalid_argument("image is not a PNG");
    const auto folder = album_ ? *album_ : DefaultAlbum();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) throw std::runtime_error("cannot create the album folder: " + ec.message());

    const std::filesystem::path asGiven(fileName);
    const std::string stem = asGiven.stem().string();
    const std::string extension = asGiven.extension().string();
    std::string chosen = fileName;
    for (int n = 1; std::filesystem::exists(folder / chosen, ec) || ec; ++n) {
        if (ec) throw std::runtime_error("cannot read the album folder: " + ec.message());
        if (n > kMaxSuffix) throw std::runtime_error("too many images named " + fileName);
        chosen = stem + "_" + std::to_string(n) + extension;
    }
    std::string error;
    if (!runtime::AtomicFile::Write(folder / chosen, png, &error))
        throw std::runtime_error("cannot save the image: " + error);
    return chosen;
}

}  // namespace android
