#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// What the account server knows before its first request: the accounts file of
// "grintax-devserver --accounts FILE".
//   {"smsCode": "123456", "authItems": [{"category": 9, "enable": true}, ...],
//    "carrierCode": "600000",
//    "accounts": [{"account", "password", "userId", "guest", "limit", "unblockedAt", "deadline",
//                  "bindAccount", "tokenTtl", "nppaStatus", "adult", "remainTime",
//                  "realnameResult"}, ...]}
// Every key is optional. "smsCode" is accepted as the code of any account, without a send and
// without being used up. "authItems" replaces the login options of the account apps.
// "carrierCode" is read by the platform's carrier kit, not by the server. Accounts that are not
// listed appear at their first login, as certified adults.
struct AccountBook {
    struct Entry {
        // Phone number or e-mail address (for a guest: its guest id; for a mini-game player
        // "wechat:<code>" or "douyin:<code>", the host platform's login code).
        std::string account;
        std::string password;  // in clear in the file; kept as its MD5
        std::string userId;    // empty: one is made
        bool guest = false;
        int limit = 1;                 // the limit check's "ret_code"
        std::int64_t unblockedAt = 0;  // end of a ban, Unix seconds; -1 for ever
        std::int64_t deadline = 0;     // end of a deletion cooldown, Unix seconds
        bool bindAccount = false;      // logins ask for a phone bind first
        std::int64_t tokenTtl = 7200;  // access token lifetime, seconds
        int nppaStatus = 1;
        bool adult = true;
        std::int64_t remainTime = -1;
        // "waiting": a certification is answered with status 2 (submitted, check pending).
        bool realnameWaiting = false;
    };

    std::string smsCode = "123456";
    std::optional<nlohmann::json> authItems;
    std::vector<Entry> accounts;

    // Throws std::invalid_argument naming the bad key.
    static AccountBook Parse(const nlohmann::json& document);
    // Throws std::invalid_argument for an unreadable file or bad content.
    static AccountBook LoadFile(const std::filesystem::path& file);
};

}  // namespace devserver
