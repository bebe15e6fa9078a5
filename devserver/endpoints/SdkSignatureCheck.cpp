#include "SdkSignatureCheck.h"

#include "Request.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>

namespace devserver {

SdkSignatureCheck::SdkSignatureCheck(std::chrono::seconds window, Clock now)
    : window_(window.count()), now_(now ? std::move(now) : Clock([] {
          return static_cast<std::int64_t>(
              std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count());
      })) {}

std::string SdkSignatureCheck::Sign(const std::string& timestamp, const std::string& nonce, const std::string& body) {
    const std::string text = timestamp + nonce + body;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 0x0F]);
    }
    return hex;
}

std::optional<SdkReply> SdkSignatureCheck::Check(const Request& request) {
    const std::string nonce = request.Header("nonce");
    const std::string timestamp = request.Header("timestamp");
    const std::string sign = request.Header("sign");
    if (nonce.empty() || timestamp.empty() || sign.empty()) return SdkReply::Fail(403, kMissing, "缺少签名参数");

    const bool nonceWellFormed =
        nonce.size() >= 16 && nonce.size() <= 64 &&
        std::all_of(nonce.begin(), nonce.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!nonceWellFormed) return SdkReply::Fail(403, kMissing, "nonce 格式不正确");

    if (timestamp.size() > 12 ||
        !std::all_of(timestamp.begin(), timestamp.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return SdkReply::Fail(403, kTimestamp, "时间戳格式不正确");
    const std::int64_t when = std::stoll(timestamp);
    const std::int64_t now = now_();
    if (when < now - window_ || when > now + window_) return SdkReply::Fail(403, kTimestamp, "时间戳超出允许范围");

    const std::string expected = Sign(timestamp, nonce, request.body);
    if (sign.size() != expected.size() || CRYPTO_memcmp(sign.data(), expected.data(), expected.size()) != 0)
        return SdkReply::Fail(403, kSign, "签名校验失败");

    std::lock_guard lock(mutex_);
    for (auto it = nonces_.begin(); it != nonces_.end();) it = it->second < now ? nonces_.erase(it) : std::next(it);
    if (!nonces_.emplace(nonce, when + window_).second) return SdkReply::Fail(403, kNonceReused, "nonce 已被使用");
    return std::nullopt;
}

}  // namespace devserver
