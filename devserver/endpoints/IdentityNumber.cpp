/*
 * Checks an 18-character ID number by its check character and birth date, and works out an age
 * from the date kept.
 */
#include "IdentityNumber.h"

#include <chrono>

namespace devserver {

std::optional<IdentityNumber> IdentityNumber::Parse(const std::string& text) {
    if (text.size() != 18) return std::nullopt;
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char kCheck[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        sum += (text[i] - '0') * kWeights[i];
    }
    const char last = text[17] == 'x' ? 'X' : text[17];
    // The weighted sum's remainder picks the expected character: 167 % 11 is 2 and kCheck[2] is
    // 'X'.
    if (last != kCheck[sum % 11]) return std::nullopt;
    // The loop has left only digits in these positions, so stoi cannot throw.
    auto number = [&](std::size_t at, std::size_t n) { return std::stoi(text.substr(at, n)); };
    IdentityNumber id{number(6, 4), number(10, 2), number(12, 2)};
    const std::chrono::year_month_day date{std::chrono::year(id.year),
                                           std::chrono::month(static_cast<unsigned>(id.month)),
                                           std::chrono::day(static_cast<unsigned>(id.day))};
    if (id.year < 1900 || !date.ok()) return std::nullopt;
    return id;
}

int IdentityNumber::AgeAt(std::int64_t now) const {
    const std::chrono::sys_days days{
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{now}})};
    const std::chrono::year_month_day today{days};
    // The year difference is one too high before the birthday: born 2000-06-15, on 2018-06-14 it
    // is 18 and drops to 17. A 29 February birth counts from 1 March in common years.
    int age = static_cast<int>(today.year()) - year;
    const unsigned m = static_cast<unsigned>(today.month()), d = static_cast<unsigned>(today.day());
    if (m < static_cast<unsigned>(month) || (m == static_cast<unsigned>(month) && d < static_cast<unsigned>(day)))
        --age;
    return age;
}

}  // namespace devserver
