#include "Utils/IAPJson.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace zantrel::iap_json {

namespace {

const runtime::Json* Member(const runtime::Json& json, const char* key) {
    if (!json.is_object()) throw std::invalid_argument("not a JSON object");
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return nullptr;
    return &*it;
}

std::int64_t WholeNumber(const runtime::Json& value, const char* key) {
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
        return value.get<std::int64_t>();
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    throw std::invalid_argument(std::string("\"") + key + "\" is not a whole number: " + value.dump());
}

}  // namespace

std::optional<std::string> Text(const runtime::Json& json, const char* key) {
    const runtime::Json* value = Member(json, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return value->get<std::string>();
}

std::optional<std::int64_t> Int64(const runtime::Json& json, const char* key) {
    const runtime::Json* value = Member(json, key);
    if (!value) return std::nullopt;
    return WholeNumber(*value, key);
}

std::optional<std::int32_t> Int32(const runtime::Json& json, const char* key) {
    const auto value = Int64(json, key);
    if (!value) return std::nullopt;
    if (*value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument(std::string("\"") + key + "\" is out of range");
    return static_cast<std::int32_t>(*value);
}

std::optional<std::int64_t> ParseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    if (*begin == '+') ++begin;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || begin == text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> IntegerOrText(const runtime::Json& json, const char* key) {
    const runtime::Json* value = Member(json, key);
    if (!value) return std::nullopt;
    if (value->is_string()) {
        auto parsed = ParseInteger(value->get<std::string>());
        if (!parsed)
            throw std::invalid_argument(std::string("\"") + key + "\" is not a whole number: " + value->dump());
        return parsed;
    }
    return WholeNumber(*value, key);
}

}  // namespace zantrel::iap_json
