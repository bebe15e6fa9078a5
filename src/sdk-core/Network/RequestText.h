#pragma once

#include "Json.h"
#include "Network/HeaderMap.h"

#include <string>
#include <string_view>

namespace zantrel {

// The text forms the transports build requests from.
class RequestText {
public:
    // A parameter's text form: texts as they are, booleans "True"/"False", numbers as the runtime
    // writes them, none as "", lists and objects as compact JSON.
    static std::string ValueText(const runtime::Json& value);
    // "?k=v&k2=v2" from the parameters in order, keys and values escaped; "" for none. With
    // maskValues every value is written as "***" (for logs: query values can be codes).
    static std::string Query(const runtime::Json& parameters, bool maskValues = false);
    // Sets a header, replacing one of the same name in any letter case (it keeps its place when
    // spelled the same, else the new spelling goes to the end): two spellings of one header would
    // both be sent.
    static void SetHeader(HeaderMap& headers, const std::string& name, const std::string& value);
    static runtime::Json HeadersJson(const HeaderMap& headers);
    // The headers as a log shows them: the "Authorization" value masked.
    static runtime::Json MaskedHeadersJson(const HeaderMap& headers);
};

}  // namespace zantrel
