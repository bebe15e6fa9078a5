#include "Network/RequestText.h"

#include "Format.h"
#include "UrlText.h"
#include "Utf.h"

namespace zantrel {

std::string RequestText::ValueText(const runtime::Json& value) {
    switch (value.type()) {
        case runtime::Json::value_t::string:
            return value.get<std::string>();
        case runtime::Json::value_t::boolean:
            return runtime::ToString(value.get<bool>());
        case runtime::Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        case runtime::Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case runtime::Json::value_t::number_float:
            return runtime::ToString(value.get<double>());
        case runtime::Json::value_t::null:
        case runtime::Json::value_t::discarded:
            return "";
        default:
            return value.dump();
    }
}

std::string RequestText::Query(const runtime::Json& parameters, bool maskValues) {
    std::string query;
    if (!parameters.is_object()) return query;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        query += query.empty() ? "?" : "&";
        query += runtime::PercentEncode(it.key());
        query += "=";
        query += maskValues ? "***" : runtime::PercentEncode(ValueText(it.value()));
    }
    return query;
}

void RequestText::SetHeader(HeaderMap& headers, const std::string& name, const std::string& value) {
    if (auto exact = headers.find(name); exact != headers.end()) {
        exact->second = value;
        return;
    }
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (runtime::EqualsIgnoreCaseAscii(it->first, name)) {
            headers.erase(it);
            break;
        }
    }
    headers[name] = value;
}

runtime::Json RequestText::HeadersJson(const HeaderMap& headers) {
    runtime::Json json = runtime::Json::object();
    for (const auto& [name, value] : headers) json[name] = value;
    return json;
}

runtime::Json RequestText::MaskedHeadersJson(const HeaderMap& headers) {
    runtime::Json json = runtime::Json::object();
    for (const auto& [name, value] : headers) {
        if (runtime::EqualsIgnoreCaseAscii(name, "Authorization"))
            json[name] = value.rfind("Bearer ", 0) == 0 ? std::string("Bearer ***") : std::string("***");
        else
            json[name] = value;
    }
    return json;
}

}  // namespace zantrel
