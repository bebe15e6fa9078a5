#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel {

// What a pooled sound is, for the volume that applies to it.
enum class AudioTypeEnum : uint8_t {
    Audio = 1,  // sound effects
    BGM = 2,    // music
};

std::string_view to_string(AudioTypeEnum type);

}  // namespace zantrel
