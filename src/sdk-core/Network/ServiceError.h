#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace zantrel {

// The SDK's error value: a code (server's or the SDK's), a message and the server's trace id.
// Passed as a value, never thrown by the core; module errors derive from it. Errors compare
// by class and code: an account error and a payment error with the same number are different
// errors (a copy sliced to ServiceError is a ServiceError).
class ServiceError : public std::runtime_error {
public:
    ServiceError(std::int32_t code, std::string message);
    ~ServiceError() override = default;
    ServiceError(const ServiceError&) = default;
    ServiceError& operator=(const ServiceError&) = default;

    std::int32_t Code() const { return code_; }
    const std::string& Message() const { return message_; }
    const std::optional<std::string>& TraceID() const { return traceId_; }
    void SetTraceID(std::optional<std::string> traceId) { traceId_ = std::move(traceId); }

    friend bool operator==(const ServiceError& a, const ServiceError& b) {
        return typeid(a) == typeid(b) && a.code_ == b.code_;
    }

private:
    std::int32_t code_;
    std::string message_;
    std::optional<std::string> traceId_;
};

}  // namespace zantrel
