#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zantrel {

// A command from the editor: UTF-8 JSON {"commandType": <ECommandType>, "commandParam": "..."}.
struct DebuggerCommand {
    int32_t commandType = 0;
    std::string commandParam;

    static std::vector<uint8_t> Serialize(const DebuggerCommand& command);
    // Absent members keep their defaults; nothing for bytes that are not such an object.
    static std::optional<DebuggerCommand> Deserialize(std::span<const uint8_t> data);
};

}  // namespace zantrel
