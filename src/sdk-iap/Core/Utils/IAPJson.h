#pragma once

#include "Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zantrel::iap_json {

// Checked readers of answer members: an absent or null member gives none; a member of another
// type, a fraction or a value out of range throws std::invalid_argument.
std::optional<std::string> Text(const runtime::Json& json, const char* key);
std::optional<std::int64_t> Int64(const runtime::Json& json, const char* key);
std::optional<std::int32_t> Int32(const runtime::Json& json, const char* key);
// A whole number given as a JSON integer or as a decimal text ("600", "-5", "0600").
std::optional<std::int64_t> IntegerOrText(const runtime::Json& json, const char* key);
// A decimal integer text; none for anything else (signs allowed, no blanks or fractions).
std::optional<std::int64_t> ParseInteger(const std::string& text);

}  // namespace zantrel::iap_json
