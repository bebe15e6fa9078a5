#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "NativeObject.h"

namespace android {

// The platform library's gallery tool class.
class GallerySaver : public NativeObject {
public:
    static constexpr const char* kClassName = "GallerySaver";

    // "SaveImageToAlbum" (static): stores the PNG bytes in the photo album under fileName and
    // returns the name used. Throws std::runtime_error (or std::invalid_argument for a bad name
    // or bytes that are not PNG) when it cannot.
    virtual std::string SaveImageToAlbum(std::span<const uint8_t> png, const std::string& fileName) = 0;
};

}  // namespace android
