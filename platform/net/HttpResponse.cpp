#include "HttpResponse.h"
#include "AsciiText.h"

#include <algorithm>
#include <cctype>

namespace net {

std::string_view to_string(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "None";
        case HttpError::InvalidRequest:
            return "InvalidRequest";
        case HttpError::Connection:
            return "Connection";
        case HttpError::Timeout:
            return "Timeout";
        case HttpError::TooLarge:
            return "TooLarge";
        case HttpError::Aborted:
            return "Aborted";
    }
    return "Unknown";
}

std::string HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (runtime::EqualsIgnoreCaseAscii(key, name)) return value;
    }
    return {};
}

}  // namespace net
