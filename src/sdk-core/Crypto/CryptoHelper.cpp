#include "Crypto/CryptoHelper.h"

#include "Hash.h"
#include "Utf.h"

namespace zantrel {

std::string CryptoHelper::ComputeMD5Hash(std::string_view rawData, bool isUpper) {
    const auto digest = runtime::Md5(rawData);
    std::string hex = runtime::ToHex(digest);
    return isUpper ? runtime::ToUpperInvariant(hex) : hex;
}

std::string CryptoHelper::ComputeSHA256Hash(std::string_view rawData) {
    return runtime::ToHex(runtime::Sha256(rawData));
}

}  // namespace zantrel
