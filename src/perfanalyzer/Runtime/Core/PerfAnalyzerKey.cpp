#include "Runtime/Core/PerfAnalyzerKey.h"

#include <mutex>
#include <unordered_map>

#include "Hash.h"

namespace zantrel::perfanalyzer {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::int32_t> stringToHashCodeData;
    std::unordered_map<std::int32_t, std::string> hashCodeToStringData;
};

Registry& R() {
    static Registry& registry = *new Registry;
    return registry;
}

}  // namespace

std::int32_t PerfAnalyzerKey::StringToHash(const std::string& str) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    if (auto found = r.stringToHashCodeData.find(str); found != r.stringToHashCodeData.end()) return found->second;
    const auto code = static_cast<std::int32_t>(runtime::XxHash32(str));
    r.stringToHashCodeData.emplace(str, code);
    r.hashCodeToStringData.emplace(code, str);  // a colliding name keeps the first
    return code;
}

std::string PerfAnalyzerKey::GetStringForHash(std::int32_t hashCode) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    auto found = r.hashCodeToStringData.find(hashCode);
    return found == r.hashCodeToStringData.end() ? std::string{} : found->second;
}

}  // namespace zantrel::perfanalyzer
