#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// One message over the editor connection: who sent it and its bytes.
struct MessageEventArgs {
    int playerId = 0;  // the sender: 0 for the editor, 1 for the (single) player
    std::vector<uint8_t> data;
};

}  // namespace engine
