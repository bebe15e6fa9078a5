#pragma once

#include "Json.h"
#include "Network/ServiceError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zantrel {

enum class RealnameCerType { Success = 1, Waiting = 2, Failed = 3 };
std::string to_string(RealnameCerType type);

// The account's real-name status: {"nppa_status", "adult", "remain_time"}.
class RealnameCerResult {
public:
    std::int32_t _NppaStatus = 3;
    bool IsAdult = false;
    std::int32_t RemainTime = 0;

    RealnameCerType NppaStatus() const;
    std::shared_ptr<RealnameCerResult> Clone() const { return std::make_shared<RealnameCerResult>(*this); }
};
// Missing members keep their defaults; a member of the wrong type throws. "remain_time" is read
// as a 64-bit number and clamped into 32 bits, so a huge server value cannot wrap negative.
void from_json(const runtime::Json& json, RealnameCerResult& result);
void to_json(runtime::Json& json, const RealnameCerResult& result);

// Input of the certification without the view. Never logged.
class RealnameInfo {
public:
    RealnameInfo() = default;
    RealnameInfo(std::string idCardNumber, std::string realname)
        : IdCardNumber(std::move(idCardNumber)), Realname(std::move(realname)) {}
    std::string IdCardNumber;
    std::string Realname;
};

class TComplianceError : public ServiceError {
public:
    TComplianceError(std::int32_t code, std::string message) : ServiceError(code, std::move(message)) {}
};

struct TComplianceErrorExtensions {
    // None for none; the trace id is not copied.
    static std::shared_ptr<TComplianceError> ToTComplianceError(const ServiceError* error);
};

// What the module tells the game; every member may be unset. Each observer receives its own
// copy of the model.
class AntiAddictionObserver {
public:
    std::function<void(std::shared_ptr<RealnameCerResult>, std::shared_ptr<TComplianceError>)>
        OnRealnameCerResultAction;
    std::function<void()> OnRetryRealnameAuthAction;
    std::function<void()> OnNotDuringGameTimeAction;
    std::function<void()> OnNotDuringGameTimeConfirmAction;
    std::function<void()> OnSwitchOtherAction;
};

}  // namespace zantrel
