#include "Request.h"

#include <algorithm>
#include <cctype>

namespace devserver {

std::string Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(),
                       [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
            return value;
    }
    return {};
}

std::string Request::Param(std::string_view name) const {
    for (const auto& [key, value] : params)
        if (key == name) return value;
    return {};
}

const Request::FormPart* Request::Part(std::string_view name) const {
    for (const auto& part : formParts)
        if (part.name == name) return &part;
    return nullptr;
}

nlohmann::json Request::Json() const { return nlohmann::json::parse(body); }

}  // namespace devserver
