/*
 * Converts between bottom-up pixel arrays and PNG or JPEG bytes, leaving the vertical flip to the
 * codec libraries through a negative stride or a bottom-up flag. Encoding passes through
 * CheckArray, which settles the row length and proves the array large enough before a codec reads
 * it; the texture variants fetch the raw pixels and join the same path. Decoding picks a codec by
 * signature, reads the header, applies SizeAllowed and only then allocates the output. Encoders
 * log their failures and return an empty vector, whereas decoders return nullopt and put the
 * reason in the caller's string.
 */
#include "Render/ImageConversion.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "Debug.h"
#include "UI/Texture2D.h"

namespace engine {

namespace {

// Validates an array for the encoders and replaces a rowBytes of 0 with the packed length, which
// the caller sees through the reference. The PNG path depends on that: libpng reads a stride of 0
// as packed top-down rows, so the picture would come out upside down.
bool CheckArray(std::span<const std::uint8_t> pixels, TextureFormat format, int width, int height, int& rowBytes,
                const char* what) {
    if (!ImageConversion::SizeAllowed(width, height, format)) {
        Debug::LogErrorFormat("{}: image size {} x {} is out of range", what, width, height);
        return false;
    }
    // SizeAllowed has already bounded width, so this int product cannot overflow, and height - 1
    // below is not negative.
    const int packed = width * BytesPerPixel(format);
    if (rowBytes == 0) rowBytes = packed;
    if (rowBytes < packed) {
        Debug::LogErrorFormat("{}: row length {} is shorter than {} pixels", what, rowBytes, width);
        return false;
    }
    // The last row needs no padding: 3 x 2 pixels of RGB24 with rowBytes 12 need 12 + 9 = 21
    // bytes, not 24.
    const std::size_t need =
        static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(packed);
    if (pixels.size() < need) {
        Debug::LogErrorFormat("{}: {} bytes given, {} x {} pixels need {}", what, pixels.size(), width, height, need);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> TightPixels(const Texture2D& texture) { return texture.GetRawTextureData(); }

// Callers may pass null when they don't want the reason.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::optional<ImageConversion::Decoded> DecodePng(std::span<const std::uint8_t> file, std::string* error) {
    png_image image;
    // libpng's simplified API requires a zeroed structure with the version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        SetError(error, std::string("corrupt PNG: ") + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    ImageConversion::Decoded out;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    out.format = alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    // The sides are compared while still unsigned, so a huge width cannot turn negative in the
    // casts to int that follow.
    if (image.width > static_cast<png_uint_32>(ImageConversion::kMaxSide) ||
        image.height > static_cast<png_uint_32>(ImageConversion::kMaxSide) ||
        !ImageConversion::SizeAllowed(static_cast<int>(image.width), static_cast<int>(image.height), out.format)) {
        SetError(error, "PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                            " pixels is too large");
        png_image_free(&image);
        return std::nullopt;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // Setting the format between the two read calls asks libpng to convert: palette, grey and
    // 16-bit files all arrive as 8-bit RGB or RGBA, which makes the stride a byte count too.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    const int stride = out.width * BytesPerPixel(out.format);
    out.pixels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(out.height));
    // A negative stride stores the rows bottom up.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), -stride, nullptr)) {
        SetError(error, std::string("corrupt PNG: ") + image.message);
        png_image_free(&image);
        return std::nullopt;
    }
    // No png_image_free here, since a finished read has already released libpng's state.
    return out;
}

// Owns a TurboJPEG handle so that every return path destroys it; copying is deleted because two
// owners would destroy it twice.
struct TjHandle {
    tjhandle handle;
    explicit TjHandle(tjhandle h) : handle(h) {}
    ~TjHandle() {
        if (handle) tjDestroy(handle);
    }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

std::optional<ImageConversion::Decoded> DecodeJpeg(std::span<const std::uint8_t> file, std::string* error) {
    TjHandle tj(tjInitDecompress());
    if (!tj.handle) {
        SetError(error, "JPEG decoder unavailable");
        return std::nullopt;
    }
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    // Reads only the header; subsamp and colorspace are required outputs, but the pixels are
    // requested as RGB whatever they say.
    if (tjDecompressHeader3(tj.handle, file.data(), static_cast<unsigned long>(file.size()), &width, &height, &subsamp,
                            &colorspace) != 0) {
        SetError(error, std::string("corrupt JPEG: ") + tjGetErrorStr2(tj.handle));
        return std::nullopt;
    }
    if (!ImageConversion::SizeAllowed(width, height, TextureFormat::RGB24)) {
        SetError(error, "JPEG of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");
        return std::nullopt;
    }
    ImageConversion::Decoded out;
    out.width = width;
    out.height = height;
    out.format = TextureFormat::RGB24;
    out.pixels.resize(static_cast<std::size_t>(width) * 3u * static_cast<std::size_t>(height));
    // TJFLAG_STOPONWARNING turns damage the library would merely warn about, such as a file cut
    // short, into a failure instead of a partly filled picture.
    if (tjDecompress2(tj.handle, file.data(), static_cast<unsigned long>(file.size()), out.pixels.data(), width,
                      width * 3, height, TJPF_RGB, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0) {
        SetError(error, std::string("corrupt JPEG: ") + tjGetErrorStr2(tj.handle));
        return std::nullopt;
    }
    return out;
}

}  // namespace

bool ImageConversion::SizeAllowed(int width, int height, TextureFormat format) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    // Widened before multiplying so the product cannot wrap in int. At four bytes a pixel the
    // largest picture, 8192 x 8192, comes to 268435456 bytes, exactly the limit, and passes.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                              static_cast<std::size_t>(BytesPerPixel(format));
    return bytes <= kMaxDecodedBytes;
}

std::vector<std::uint8_t> ImageConversion::EncodeArrayToPNG(std::span<const std::uint8_t> pixels, TextureFormat format,
                                                            int width, int height, int rowBytes) {
    if (!CheckArray(pixels, format, width, height, rowBytes, "EncodeToPNG")) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format == TextureFormat::RGBA32 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Favours encoding speed over a smaller file.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    // Bottom-up rows: a negative stride, the buffer still pointing at its first byte.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), -rowBytes, nullptr)) {
        Debug::LogErrorFormat("EncodeToPNG: {}", image.message);
        return {};
    }
    // The first call had no buffer and only reported the size needed. The second takes size as the
    // capacity and sets it to the bytes written, to which the vector is then trimmed.
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), -rowBytes, nullptr)) {
        Debug::LogErrorFormat("EncodeToPNG: {}", image.message);
        return {};
    }
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> ImageConversion::EncodeArrayToJPG(std::span<const std::uint8_t> pixels, TextureFormat format,
                                                            int width, int height, int rowBytes, int quality) {
    if (!CheckArray(pixels, format, width, height, rowBytes, "EncodeToJPG")) return {};
    // One encoder per thread: making one costs about as much as encoding a small picture.
    thread_local TjHandle tj(tjInitCompress());
    // The handle lives as long as its thread, so a failed creation is not retried there and every
    // later call ends here.
    if (!tj.handle) {
        Debug::LogError("EncodeToJPG: JPEG encoder unavailable");
        return {};
    }
    // A null buffer makes TurboJPEG allocate the output, which must go back through tjFree on both
    // paths once the bytes are copied.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // JPEG has no alpha; with TJPF_RGBA the fourth byte is skipped.
    const int pf = format == TextureFormat::RGBA32 ? TJPF_RGBA : TJPF_RGB;
    // tjCompress2 does not write through the source pointer.
    if (tjCompress2(tj.handle, const_cast<std::uint8_t*>(pixels.data()), width, rowBytes, height, pf, &buffer, &size,
                    TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP) != 0) {
        Debug::LogErrorFormat("EncodeToJPG: {}", tjGetErrorStr2(tj.handle));
        tjFree(buffer);
        return {};
    }
    std::vector<std::uint8_t> out(buffer, buffer + size);
    tjFree(buffer);
    return out;
}

std::vector<std::uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture) {
    auto raw = TightPixels(texture);
    return EncodeArrayToPNG(raw, texture.format(), texture.width(), texture.height());
}

std::vector<std::uint8_t> ImageConversion::EncodeToJPG(const Texture2D& texture, int quality) {
    auto raw = TightPixels(texture);
    return EncodeArrayToJPG(raw, texture.format(), texture.width(), texture.height(), 0, quality);
}

std::optional<ImageConversion::Decoded> ImageConversion::Decode(std::span<const std::uint8_t> file,
                                                                std::string* error) {
    if (file.size() > kMaxFileBytes) {
        SetError(error, "image file of " + std::to_string(file.size()) + " bytes is too large");
        return std::nullopt;
    }
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length tests come first so that a short or empty file is never read past its end; it
    // falls through to the final error.
    if (file.size() >= 8 && std::equal(kPng, kPng + 8, file.begin())) return DecodePng(file, error);
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return DecodeJpeg(file, error);
    SetError(error, "neither a PNG nor a JPEG file");
    return std::nullopt;
}

// Adds no checks of its own; the result is whatever Texture2D::LoadImage reports.
bool ImageConversion::LoadImage(Texture2D& texture, std::span<const std::uint8_t> file) {
    return texture.LoadImage(file);
}

}  // namespace engine
