#pragma once

#include <stdexcept>
#include <string>

namespace content {

// A content folder the builder refuses, with a message that names the files involved.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace content
