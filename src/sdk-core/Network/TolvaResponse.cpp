#include "Network/TolvaResponse.h"

#include "JsonUtil.h"
#include "Logger/Logger.h"

#include <limits>
#include <optional>
#include <stdexcept>

namespace zantrel {

namespace {

ServiceError ParseServerErrorText(const std::string& body) {
    runtime::Json parsed = runtime::Json::parse(body);
    if (!parsed.is_object()) throw std::runtime_error("response body is not a JSON object");
    std::int64_t code = 0;
    if (auto it = parsed.find("code"); it != parsed.end() && !it->is_null()) {
        auto value = runtime::GetInt64(parsed, "code");
        if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
            *value > std::numeric_limits<std::int32_t>::max())
            throw std::runtime_error("response code is not a 32-bit integer");
        code = *value;
    }
    std::string message;
    if (auto it = parsed.find("message"); it != parsed.end() && !it->is_null()) {
        if (!it->is_string()) throw std::runtime_error("response message is not text");
        message = it->get<std::string>();
    }
    return ServiceError(static_cast<std::int32_t>(code), message);
}

// The "Trace-Id" member (exact name) of the headers text; throws when the text is no object.
std::optional<std::string> ParseTraceId(const std::string& headers) {
    if (headers.empty()) return std::nullopt;
    runtime::Json parsed = runtime::Json::parse(headers);
    if (!parsed.is_object()) throw std::runtime_error("response headers are not a JSON object");
    auto it = parsed.find("Trace-Id");
    if (it == parsed.end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

ServiceError TolvaResponse::ReadServerError(const std::string& body) { return ParseServerErrorText(body); }

ServiceError TolvaResponse::ToError() const {
    const auto status = static_cast<std::int32_t>(StatusCode);
    if (StatusCode == 401) return ServiceError(401, BodyRaw);
    std::optional<std::string> traceId;
    bool headersRead = false;
    try {
        traceId = ParseTraceId(Headers);
        headersRead = true;
        ServiceError error = ReadServerError(BodyRaw);
        error.SetTraceID(traceId);
        return error;
    } catch (const std::exception& e) {
        Logger::Error(std::string("TolvaResponse.ToError - ") + e.what());
    }
    ServiceError error(status, BodyRaw);
    if (headersRead) error.SetTraceID(traceId);
    return error;
}

void from_json(const runtime::Json& json, TolvaResponse& response) {
    if (!json.is_object()) throw std::runtime_error("reply is not a JSON object");
    if (auto it = json.find("statusCode"); it != json.end() && !it->is_null())
        response.StatusCode = it->get<std::int64_t>();
    if (auto it = json.find("headers"); it != json.end() && !it->is_null())
        response.Headers = it->is_string() ? it->get<std::string>() : it->dump();
    if (auto it = json.find("body"); it != json.end() && !it->is_null()) response.BodyRaw = it->get<std::string>();
}

void to_json(runtime::Json& json, const TolvaResponse& response) {
    json =
        runtime::Json{{"statusCode", response.StatusCode}, {"headers", response.Headers}, {"body", response.BodyRaw}};
}

}  // namespace zantrel
