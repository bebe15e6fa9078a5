#pragma once

#include <stdexcept>
#include <string>

namespace runtime {

// A malformed composite or numeric format string, or an argument index out of range.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
    explicit FormatError(const char* message) : std::runtime_error(message) {}
};

}  // namespace runtime
