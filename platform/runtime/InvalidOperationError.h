#pragma once

#include <stdexcept>
#include <string>

namespace runtime {

// Thrown where a call is not valid in the object's current state.
class InvalidOperationError : public std::logic_error {
public:
    InvalidOperationError() : std::logic_error("Operation is not valid due to the current state of the object.") {}
    explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
    explicit InvalidOperationError(const char* message) : std::logic_error(message) {}
};

}  // namespace runtime
