/*
 * Reads typed values out of JSON objects and parses text, turning every mismatch into nullopt. The
 * getters look the key up through Member and then test the stored type before converting, because
 * the library's own get would throw on a wrong type.
 */
#include "JsonUtil.h"

#include <cmath>

namespace runtime {
namespace {

// The pointer refers into obj, so it is valid only while obj lives unchanged.
const Json* Member(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> GetString(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get_ref<const std::string&>();
}

std::optional<int64_t> GetInt64(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    if (!v) return std::nullopt;
    // is_number_integer() also holds for unsigned values, so test unsigned first.
    if (v->is_number_unsigned()) {
        uint64_t u = v->get<uint64_t>();
        // Values above INT64_MAX would turn negative in the cast.
        if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_float()) {
        double d = v->get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> GetDouble(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    if (!v || !v->is_number()) return std::nullopt;
    // Integers beyond 2^53 may be rounded here.
    return v->get<double>();
}

std::optional<bool> GetBool(const Json& obj, std::string_view key) {
    const Json* v = Member(obj, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<Json> ParseJson(std::string_view text) {
    Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a parse error yields a discarded value. The text "null" is valid and
    // returns a JSON null.
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace runtime
