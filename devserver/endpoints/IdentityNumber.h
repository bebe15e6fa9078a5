#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace devserver {

// A mainland resident ID number: 17 digits and a check digit (ISO 7064 MOD 11-2, "X" for 10),
// the birth date at characters 7-14. None for anything else, the birth date included.
struct IdentityNumber {
    int year = 0, month = 0, day = 0;

    static std::optional<IdentityNumber> Parse(const std::string& text);
    // Full years of age on the day of the Unix time `now` (UTC).
    int AgeAt(std::int64_t now) const;
};

}  // namespace devserver
