/*
 * Turns an AudioTypeEnum value into its name; a value outside the enum, such as 0, gives
 * "Unknown".
 */
#include "Scripts/Asset/AudioTypeEnum.h"

namespace zantrel {

std::string_view to_string(AudioTypeEnum type) {
    switch (type) {
        case AudioTypeEnum::Audio:
            return "Audio";
        case AudioTypeEnum::BGM:
            return "BGM";
    }
    return "Unknown";
}

}  // namespace zantrel
