#pragma once

#include "Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Typed readers of one member of a JSON object. They never throw: a missing
// key, a non-object or a value of another type gives nullopt.
std::optional<std::string> GetString(const Json& obj, std::string_view key);
// Accepts integers, and doubles that hold an exact integer within range.
std::optional<int64_t> GetInt64(const Json& obj, std::string_view key);
// Accepts any number.
std::optional<double> GetDouble(const Json& obj, std::string_view key);
std::optional<bool> GetBool(const Json& obj, std::string_view key);

// nullopt on malformed text (no exception escapes).
std::optional<Json> ParseJson(std::string_view text);

}  // namespace runtime
