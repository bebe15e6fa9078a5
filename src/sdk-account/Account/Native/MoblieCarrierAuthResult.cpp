/*
 * Fills a carrier result from a JSON object, sorting its keys into the named fields and ExtraData.
 */
#include "Account/Native/MoblieCarrierAuthResult.h"

#include <stdexcept>

namespace zantrel {

namespace {
// Gives a code sent as the number 600000 the same text as the string "600000", so later
// comparisons with the Code constants work for both.
std::string Text(const runtime::Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }
}  // namespace

void from_json(const runtime::Json& json, MoblieCarrierAuthResult& result) {
    if (!json.is_object()) throw std::runtime_error("carrier result is not an object");
    for (const auto& [key, value] : json.items()) {
        if (key == "code")
            result.ResultCode = value.is_null() ? "" : Text(value);
        else if (key == "msg")
            result.ResultMsg = value.is_null() ? result.ResultMsg : Text(value);
        else if (key == "token")
            result.Token = value.is_null() ? "" : Text(value);
        else
            result.ExtraData[key] = value;
    }
}

}  // namespace zantrel
