#pragma once

#include <cstdint>
#include <string>

namespace zantrel {

// Reads the claims of an inner token. The payload only: the signature is the server's business.
class JWTHelper {
public:
    // The payload text; empty for an empty text or anything but three dot-separated parts
    // (then logged as "不是一个有效的 JWT") or a payload that does not decode.
    static std::string JwtToJson(const std::string& jwt);
    static std::string GetSubValue(const std::string& jwt);
    static std::int32_t GetLoginCategory(const std::string& jwt);
};

}  // namespace zantrel
