#include "Fault.h"

#include <stdexcept>
#include <string>

namespace devserver {
namespace {

template <class T>
T Get(const nlohmann::json& value, const std::string& key) {
    try {
        return value.get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument("fault key \"" + key + "\" has the wrong type");
    }
}

}  // namespace

Fault Fault::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) throw std::invalid_argument("a fault is a JSON object");
    Fault fault;
    for (const auto& [key, value] : json.items()) {
        if (key == "path") continue;  // read by the fault table
        if (key == "hold")
            fault.hold = Get<bool>(value, key);
        else if (key == "delayMs") {
            if (!value.is_number_unsigned())
                throw std::invalid_argument("fault key \"delayMs\" must be a count of milliseconds");
            fault.delay = std::chrono::milliseconds(value.get<long long>());
        } else if (key == "drop")
            fault.drop = Get<bool>(value, key);
        else if (key == "status") {
            int status = Get<int>(value, key);
            if (status < 100 || status > 599) throw std::invalid_argument("fault status must be 100..599");
            fault.status = status;
        } else if (key == "emptyBody")
            fault.emptyBody = Get<bool>(value, key);
        else if (key == "truncateAt") {
            if (!value.is_number_unsigned())
                throw std::invalid_argument("fault key \"truncateAt\" must be a byte count");
            fault.truncateAt = value.get<std::size_t>();
        } else if (key == "corruptAt" || key == "stallAfter") {
            if (!value.is_number_unsigned())
                throw std::invalid_argument("fault key \"" + key + "\" must be a byte count");
            (key == "corruptAt" ? fault.corruptAt : fault.stallAfter) = value.get<std::size_t>();
        } else if (key == "bytesPerSecond") {
            if (!value.is_number_unsigned() || value.get<std::size_t>() == 0)
                throw std::invalid_argument("fault key \"bytesPerSecond\" must be a positive byte count");
            fault.bytesPerSecond = value.get<std::size_t>();
        } else if (key == "firstN") {
            if (!value.is_number_unsigned()) throw std::invalid_argument("fault key \"firstN\" must be a count");
            fault.firstN = value.get<int>();
        } else {
            throw std::invalid_argument("unknown fault key \"" + key + "\"");
        }
    }
    return fault;
}

}  // namespace devserver
