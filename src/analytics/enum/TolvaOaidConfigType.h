#pragma once

#include <cstdint>
#include <string_view>

namespace zantrel::tolvadb {

// Crosses to the platform as its integer value.
enum class TolvaOaidConfigType : int32_t { CertData = 0, CertFileName = 1 };

constexpr std::string_view to_string(TolvaOaidConfigType value) {
    switch (value) {
        case TolvaOaidConfigType::CertData:
            return "CertData";
        case TolvaOaidConfigType::CertFileName:
            return "CertFileName";
    }
    return "Unknown";
}

}  // namespace zantrel::tolvadb
