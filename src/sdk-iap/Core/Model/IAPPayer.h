#pragma once

#include "Json.h"

#include <memory>
#include <string>

namespace zantrel {

// The paying player: id, name and server information (JSON "id", "name", "info").
class IAPPayer final {
public:
    IAPPayer() = default;
    IAPPayer(std::string id, std::string name, std::string serverInfo)
        : Id(std::move(id)), Name(std::move(name)), ServerInfo(std::move(serverInfo)) {}

    std::string Id;
    std::string Name;
    std::string ServerInfo;

    runtime::Json ToJson() const { return runtime::Json{{"id", Id}, {"name", Name}, {"info", ServerInfo}}; }
    std::shared_ptr<IAPPayer> Clone() const { return std::make_shared<IAPPayer>(*this); }
};

}  // namespace zantrel
