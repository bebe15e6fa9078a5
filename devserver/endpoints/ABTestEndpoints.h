#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace devserver {

class Server;
struct Request;
struct Response;

// The A/B test server: POST kPath with a JSON body {"device_id", "user_id", "account_id"} and
// the headers X-Timestamp (ms, within the window around now), X-Nonce (100000..999998, not seen
// within the window), X-AccessKeyID (a known key) and X-Signature (Base64 of
// HMAC-SHA256(secret, "POST" + kPath + key id + nonce + timestamp + the raw body); the path is
// kPath also when the route is mounted under a prefix). A refusal is 401 {"code", "message"},
// one code per cause; every answer carries "Trace-Id". Success: {"data": [...]} from the demo
// table, where the device's group (A or B) comes from a stable hash of its id. Each request is
// told on stdout as "[abtest] <status> device <id> experiments <n>" (never a secret or a
// signature). Thread-safe.
class ABTestEndpoints {
public:
    static constexpr const char* kPath = "/api/v1/abtest/client/experiments";

    static constexpr int kNotJson = 40101;
    static constexpr int kMissingHeader = 40102;
    static constexpr int kBadTimestamp = 40103;
    static constexpr int kStaleTimestamp = 40104;
    static constexpr int kBadNonce = 40105;
    static constexpr int kUnknownKey = 40106;
    static constexpr int kBadSignature = 40107;
    static constexpr int kNonceReused = 40108;
    static constexpr int kBadBody = 40109;

    using Clock = std::function<std::int64_t()>;      // milliseconds since 1970, UTC
    using Keys = std::map<std::string, std::string>;  // key id -> secret

    explicit ABTestEndpoints(Keys keys, Clock now = {}, std::int64_t windowMs = 300000);

    // Every "tolvaDB" key pair (dev and release) of every channel of a channel settings document.
    static Keys KeysFromSettings(const nlohmann::json& settings);
    // The same from a file; throws std::runtime_error naming the file when it cannot be read.
    static Keys KeysFromSettingsFile(const std::filesystem::path& file);

    static std::string Sign(const std::string& keyId, const std::string& secret, const std::string& nonce,
                            const std::string& timestamp, const std::string& body);
    // "A" or "B", the same for the same id.
    static std::string GroupOf(const std::string& deviceId);
    // The demo experiments for a device.
    static nlohmann::json Experiments(const std::string& deviceId);

    Response Handle(const Request& request);

    // Requests answered 200 so far.
    int accepted() const;

private:
    Response Refuse(int code, const std::string& message, const std::string& deviceId);

    const Keys keys_;
    const Clock now_;
    const std::int64_t windowMs_;
    mutable std::mutex mutex_;
    std::map<std::string, std::int64_t> nonces_;  // nonce -> until when it is remembered
    int accepted_ = 0;
};

// Mounts the endpoint at prefix + kPath (prefix "" or "/something" without a trailing slash).
void RegisterABTestEndpoints(Server& server, std::shared_ptr<ABTestEndpoints> endpoints,
                             const std::string& prefix = "");

}  // namespace devserver
