#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace devserver {

// The account server's bearer tokens: compact JWTs signed with HMAC-SHA256 under a secret only
// the server knows. Thread-safe (no state beyond the secret).
class SdkJwt {
public:
    // secret: empty makes a random 32-byte one.
    explicit SdkJwt(std::string secret = {});

    // header {"alg":"HS256","typ":"JWT"}, the claims as given.
    std::string Sign(const nlohmann::json& claims) const;
    // The claims of a token this server signed whose "exp" (Unix seconds) is after now; none for a
    // malformed, forged or expired token.
    std::optional<nlohmann::json> Verify(const std::string& token, std::int64_t now) const;

    static std::string Base64Url(const std::string& bytes);
    // None for text outside the URL-safe alphabet.
    static std::optional<std::string> FromBase64Url(const std::string& text);

private:
    std::string Mac(const std::string& signingInput) const;

    std::string secret_;
};

// Lower-case hex MD5 of the bytes (passwords travel as this).
std::string Md5Hex(const std::string& bytes);
// n random bytes as 2n lower-case hex digits.
std::string RandomHex(std::size_t bytes);

}  // namespace devserver
