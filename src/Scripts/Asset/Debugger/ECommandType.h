#pragma once

#include <cstdint>

namespace zantrel {

// What a debugger command asks of the player.
enum class ECommandType : int32_t {
    SampleOnce = 0,  // one report at the end of the frame
    SampleAuto = 1,  // a report after every frame while the parameter is "open"
};

}  // namespace zantrel
