/*
 * Converts an editor command to JSON bytes and back, checking each member's type by hand so that a
 * malformed command yields nullopt.
 */
#include "Scripts/Asset/Debugger/DebuggerCommand.h"

#include "Json.h"
#include "JsonUtil.h"

#include <limits>
#include <string_view>

namespace zantrel {

std::vector<uint8_t> DebuggerCommand::Serialize(const DebuggerCommand& command) {
    runtime::Json json{{"commandType", command.commandType}, {"commandParam", command.commandParam}};
    // Invalid UTF-8 in commandParam is replaced instead of making dump throw.
    const std::string text = json.dump(-1, ' ', false, runtime::Json::error_handler_t::replace);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::optional<DebuggerCommand> DebuggerCommand::Deserialize(std::span<const uint8_t> data) {
    auto json = runtime::ParseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!json || !json->is_object()) return std::nullopt;
    DebuggerCommand command;
    if (auto it = json->find("commandType"); it != json->end()) {
        const auto type = runtime::GetInt64(*json, "commandType");
        // Checked in 64 bits before narrowing: 3000000000 is refused here, where a plain cast
        // would turn it into -1294967296.
        if (!type || *type < std::numeric_limits<int32_t>::min() || *type > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        command.commandType = static_cast<int32_t>(*type);
    }
    // Null leaves the parameter empty, but a number or any other type refuses the whole command.
    if (auto it = json->find("commandParam"); it != json->end() && !it->is_null()) {
        if (!it->is_string()) return std::nullopt;
        command.commandParam = it->get<std::string>();
    }
    return command;
}

}  // namespace zantrel
