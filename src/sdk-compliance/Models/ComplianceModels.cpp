/*
 * Converts the real-name status between JSON and the model and maps raw status numbers to the
 * enum. The raw number is what is stored and written back, so an unknown status such as 7 survives
 * a round trip although NppaStatus reads it as Failed.
 */
#include "Models/ComplianceModels.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace zantrel {

std::string to_string(RealnameCerType type) {
    switch (type) {
        case RealnameCerType::Success:
            return "Success";
        case RealnameCerType::Waiting:
            return "Waiting";
        case RealnameCerType::Failed:
            return "Failed";
    }
    return "Failed";
}

RealnameCerType RealnameCerResult::NppaStatus() const {
    switch (_NppaStatus) {
        case 1:
            return RealnameCerType::Success;
        case 2:
            return RealnameCerType::Waiting;
        default:
            return RealnameCerType::Failed;
    }
}

namespace {
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// Any JSON number into 32 bits, clamped; other kinds throw as nlohmann does.
std::int32_t Clamp32(const runtime::Json& value) {
    // Tested before the signed case, because nlohmann also reports unsigned numbers as integers
    // and one above the signed 64-bit range would turn negative. For example, 3000000000 becomes
    // 2147483647.
    if (value.is_number_unsigned())
        return static_cast<std::int32_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), kMax));
    if (value.is_number_integer())
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value.get<std::int64_t>(), kMin, kMax));
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN fails both range tests below and would reach the cast, which is undefined for it.
        if (d != d) return 0;
        if (d <= static_cast<double>(kMin)) return static_cast<std::int32_t>(kMin);
        if (d >= static_cast<double>(kMax)) return static_cast<std::int32_t>(kMax);
        // The value is now inside the 32-bit range, and the cast drops the fraction: 59.9 gives
        // 59.
        return static_cast<std::int32_t>(d);
    }
    return value.get<std::int32_t>();
}
}  // namespace

void from_json(const runtime::Json& json, RealnameCerResult& result) {
    if (!json.is_object()) throw std::invalid_argument("real-name model is not an object");
    // Members are read into a local first, so a throw halfway leaves the caller's result
    // unchanged.
    RealnameCerResult read;
    if (auto it = json.find("nppa_status"); it != json.end() && !it->is_null()) read._NppaStatus = Clamp32(*it);
    if (auto it = json.find("adult"); it != json.end() && !it->is_null()) read.IsAdult = it->get<bool>();
    if (auto it = json.find("remain_time"); it != json.end() && !it->is_null()) read.RemainTime = Clamp32(*it);
    result = read;
}

void to_json(runtime::Json& json, const RealnameCerResult& result) {
    json = runtime::Json::object();
    json["nppa_status"] = result._NppaStatus;
    json["adult"] = result.IsAdult;
    json["remain_time"] = result.RemainTime;
}

std::shared_ptr<TComplianceError> TComplianceErrorExtensions::ToTComplianceError(const ServiceError* error) {
    if (!error) return nullptr;
    return std::make_shared<TComplianceError>(error->Code(), error->Message());
}

}  // namespace zantrel
