#include "ABTestEndpoints.h"

#include "Request.h"
#include "Response.h"
#include "Server.h"
#include "SdkRoutes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace devserver {
namespace {

std::string Base64(const unsigned char* data, std::size_t size) {
    std::string out(4 * ((size + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

bool AllDigits(const std::string& text, std::size_t maxSize) {
    return !text.empty() && text.size() <= maxSize &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A device id as it may appear on the log: printable ASCII, at most 64 characters.
std::string Printable(const std::string& text) {
    if (text.empty()) return "-";
    std::string out;
    for (unsigned char c : text.substr(0, 64)) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return out;
}

void Tell(int status, const std::string& deviceId, std::size_t experiments) {
    std::printf("[abtest] %d device %s experiments %zu\n", status, Printable(deviceId).c_str(), experiments);
    std::fflush(stdout);
}

std::string DeviceIdOf(const std::string& body) {
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_object()) {
        if (auto it = json.find("device_id"); it != json.end() && it->is_string()) return it->get<std::string>();
    }
    return std::string();
}

}  // namespace

ABTestEndpoints::ABTestEndpoints(Keys keys, Clock now, std::int64_t windowMs)
    : keys_(std::move(keys)),
      now_(now ? std::move(now) : Clock([] {
          return static_cast<std::int64_t>(
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count());
      })),
      windowMs_(windowMs) {}

ABTestEndpoints::Keys ABTestEndpoints::KeysFromSettings(const nlohmann::json& settings) {
    Keys keys;
    auto configs = settings.find("runtimeConfigs");
    if (configs == settings.end() || !configs->is_array()) return keys;
    for (const auto& config : *configs) {
        if (!config.is_object()) continue;
        auto db = config.find("tolvaDB");
        if (db == config.end() || !db->is_object()) continue;
        for (const auto& [id, secret] : {std::pair{"devAccessKey", "devAccessKeySecret"},
                                         std::pair{"releaseAccessKey", "releaseAccessKeySecret"}}) {
            auto i = db->find(id);
            auto s = db->find(secret);
            if (i != db->end() && s != db->end() && i->is_string() && s->is_string() && !i->get<std::string>().empty())
                keys.emplace(i->get<std::string>(), s->get<std::string>());
        }
    }
    return keys;
}

ABTestEndpoints::Keys ABTestEndpoints::KeysFromSettingsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the settings file " + file.string());
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) throw std::runtime_error("the settings file " + file.string() + " is not JSON");
    return KeysFromSettings(json);
}

std::string ABTestEndpoints::Sign(const std::string& keyId, const std::string& secret, const std::string& nonce,
                                  const std::string& timestamp, const std::string& body) {
    const std::string message = std::string("POST") + kPath + keyId + nonce + timestamp + body;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    return Base64(digest, length);
}

std::string ABTestEndpoints::GroupOf(const std::string& deviceId) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : deviceId) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash % 2 == 0 ? "A" : "B";
}

nlohmann::json ABTestEndpoints::Experiments(const std::string& deviceId) {
    const bool a = GroupOf(deviceId) == "A";
    nlohmann::json theme = {
        {"id", "lobby_theme"},
        {"group_id", a ? "A" : "B"},
        {"variables", nlohmann::json::array({{{"name", "color"}, {"value", a ? "blue" : "red"}},
                                             {{"name", "discount"}, {"value", a ? 10 : 20}}})},
    };
    return nlohmann::json::array({theme});
}

int ABTestEndpoints::accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

Response ABTestEndpoints::Refuse(int code, const std::string& message, const std::string& deviceId) {
    Tell(401, deviceId, 0);
    Response response = Response::Json({{"code", code}, {"message", message}}, 401);
    response.headers.emplace_back("Trace-Id", SdkRoutes::NewTraceId());
    return response;
}

Response ABTestEndpoints::Handle(const Request& request) {
    const std::string deviceId = DeviceIdOf(request.body);
    std::string contentType = request.Header("Content-Type");
    std::transform(contentType.begin(), contentType.end(), contentType.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (contentType.rfind("application/json", 0) != 0) return Refuse(kNotJson, "需要 JSON 请求", deviceId);

    const std::string timestamp = request.Header("X-Timestamp");
    const std::string nonce = request.Header("X-Nonce");
    const std::string keyId = request.Header("X-AccessKeyID");
    const std::string signature = request.Header("X-Signature");
    if (timestamp.empty() || nonce.empty() || keyId.empty() || signature.empty())
        return Refuse(kMissingHeader, "缺少签名请求头", deviceId);

    if (!AllDigits(timestamp, 15)) return Refuse(kBadTimestamp, "时间戳格式不正确", deviceId);
    const std::int64_t when = std::stoll(timestamp);
    const std::int64_t now = now_();
    if (when < now - windowMs_ || when > now + windowMs_)
        return Refuse(kStaleTimestamp, "时间戳超出允许范围", deviceId);

    if (!AllDigits(nonce, 6) || std::stoi(nonce) < 100000 || std::stoi(nonce) > 999998)
        return Refuse(kBadNonce, "nonce 格式不正确", deviceId);

    auto key = keys_.find(keyId);
    if (key == keys_.end()) return Refuse(kUnknownKey, "未知的 AccessKeyID", deviceId);

    const std::string expected = Sign(keyId, key->second, nonce, timestamp, request.body);
    if (signature.size() != expected.size() || CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0)
        return Refuse(kBadSignature, "签名校验失败", deviceId);

    {
        std::lock_guard lock(mutex_);
        for (auto it = nonces_.begin(); it != nonces_.end();) it = it->second < now ? nonces_.erase(it) : std::next(it);
        if (!nonces_.emplace(nonce, when + windowMs_).second) return Refuse(kNonceReused, "nonce 已被使用", deviceId);
    }

    auto body = nlohmann::json::parse(request.body, nullptr, false);
    const auto isText = [&body](const char* name) {
        auto it = body.find(name);
        return it != body.end() && (it->is_string() || it->is_null());
    };
    if (!body.is_object() || !isText("device_id") || !isText("user_id") || !isText("account_id"))
        return Refuse(kBadBody, "请求体需要 device_id、user_id 和 account_id", deviceId);

    nlohmann::json data = Experiments(deviceId);
    {
        std::lock_guard lock(mutex_);
        ++accepted_;
    }
    Tell(200, deviceId, data.size());
    Response response = Response::Json({{"data", data}});
    response.headers.emplace_back("Trace-Id", SdkRoutes::NewTraceId());
    return response;
}

void RegisterABTestEndpoints(Server& server, std::shared_ptr<ABTestEndpoints> endpoints, const std::string& prefix) {
    server.Route("POST", prefix + ABTestEndpoints::kPath,
                 [endpoints = std::move(endpoints)](const Request& request) { return endpoints->Handle(request); });
}

}  // namespace devserver
