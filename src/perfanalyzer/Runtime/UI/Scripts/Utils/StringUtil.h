#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zantrel::perfanalyzer {

// Text shortcuts of the console: composite formats with string arguments ({0} to {3}) and the
// default texts of numbers (a float in its shortest general form, as the console shows it).
class StringUtil {
public:
    StringUtil() = delete;

    static std::string Format(std::string_view key, const std::string& str1);
    static std::string Format(std::string_view key, const std::string& str1, const std::string& str2);
    static std::string Format(std::string_view key, const std::string& str1, const std::string& str2,
                              const std::string& str3);
    static std::string Format(std::string_view key, const std::string& str1, const std::string& str2,
                              const std::string& str3, const std::string& str4);
    static std::string ToString(int value);
    static std::string ToString(std::uint16_t value);
    static std::string ToString(float value);
};

}  // namespace zantrel::perfanalyzer
