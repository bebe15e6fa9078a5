#pragma once

#include "Json.h"
#include "Utils/IAPLogManager.h"

#include <optional>
#include <string>

namespace zantrel {

// An optional raw JSON text.
class IAPValue final {
public:
    static IAPValue Empty() { return IAPValue(std::string()); }
    static IAPValue Create(std::optional<std::string> value) { return IAPValue(std::move(value)); }

    const std::optional<std::string>& RawValue() const { return raw_; }
    bool IsEmpty() const { return !raw_ || raw_->empty(); }

    // Empty: false and the default value. Otherwise the text read as JSON into T; a reading
    // error is logged and gives false.
    template <class T>
    bool TryGet(T& target) const {
        target = T{};
        if (IsEmpty()) return false;
        try {
            target = runtime::Json::parse(*raw_).get<T>();
            return true;
        } catch (const std::exception& e) {
            IAPLogManager::Manager()->Error(std::string("IAPValue Deserialize error. ") + e.what());
            target = T{};
            return false;
        }
    }

private:
    explicit IAPValue(std::optional<std::string> raw) : raw_(std::move(raw)) {}
    std::optional<std::string> raw_;
};

}  // namespace zantrel
