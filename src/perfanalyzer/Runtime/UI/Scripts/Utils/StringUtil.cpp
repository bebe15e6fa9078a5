/*
 * Gives the console one fixed set of formatting and number-to-text calls, each passing its
 * arguments unchanged to the runtime formatter. It holds no state, so calls can come in any order,
 * and the templates' rules are those of the runtime formatter.
 */
#include "Runtime/UI/Scripts/Utils/StringUtil.h"

#include "Format.h"

namespace zantrel::perfanalyzer {

std::string StringUtil::Format(std::string_view key, const std::string& str1) { return runtime::Format(key, str1); }

std::string StringUtil::Format(std::string_view key, const std::string& str1, const std::string& str2) {
    return runtime::Format(key, str1, str2);
}

std::string StringUtil::Format(std::string_view key, const std::string& str1, const std::string& str2,
                               const std::string& str3) {
    return runtime::Format(key, str1, str2, str3);
}

std::string StringUtil::Format(std::string_view key, const std::string& str1, const std::string& str2,
                               const std::string& str3, const std::string& str4) {
    return runtime::Format(key, str1, str2, str3, str4);
}

// One overload per type keeps a std::uint16_t or float from being converted to int first.
std::string StringUtil::ToString(int value) { return runtime::ToString(value); }
std::string StringUtil::ToString(std::uint16_t value) { return runtime::ToString(value); }
std::string StringUtil::ToString(float value) { return runtime::ToString(value); }

}  // namespace zantrel::perfanalyzer
