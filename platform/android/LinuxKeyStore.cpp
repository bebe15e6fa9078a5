#include "LinuxKeyStore.h"

#include "Application.h"
#include "Base64.h"
#include "EncryptedStore.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace android {

namespace {

constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;

struct Ctx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~Ctx() { EVP_CIPHER_CTX_free(ctx); }
};

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

LinuxKeyStore::LinuxKeyStore()
    : folder_(std::filesystem::path(engine::Application::persistentDataPath()) / "NativeSdk") {}
LinuxKeyStore::LinuxKeyStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::array<std::uint8_t, 32> LinuxKeyStore::KeyFor(const std::string& alias) {
    std::lock_guard lock(mutex_);
    auto store = EncryptedStore::ForFolder(folder_);
    const std::string name = "NativeKeyStore." + alias;
    std::array<std::uint8_t, 32> key{};
    if (auto stored = store->Get(name)) {
        auto bytes = runtime::Base64::Decode(*stored);
        if (!bytes || bytes->size() != key.size()) throw std::runtime_error("NativeKeyStore: stored key is malformed");
        std::copy(bytes->begin(), bytes->end(), key.begin());
        return key;
    }
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw std::runtime_error("NativeKeyStore: no random bytes");
    store->Set(name, runtime::Base64::Encode(std::span<const std::uint8_t>(key.data(), key.size())));
    return key;
}

std::string LinuxKeyStore::Seal(const std::string& alias, const std::string& plain) {
    const auto key = KeyFor(alias);
    std::string out(kNonce + plain.size() + kTag, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    if (RAND_bytes(bytes, static_cast<int>(kNonce)) != 1) throw std::runtime_error("NativeKeyStore: no random bytes");
    Ctx c;
    int len = 0;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), bytes) != 1 ||
        EVP_EncryptUpdate(c.ctx, nullptr, &len, U(alias), static_cast<int>(alias.size())) != 1 ||
        EVP_EncryptUpdate(c.ctx, bytes + kNonce, &len, U(plain), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(c.ctx, bytes + kNonce + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTag), bytes + kNonce + plain.size()) != 1)
        throw std::runtime_error("NativeKeyStore: encryption failed");
    return out;
}

std::optional<std::string> LinuxKeyStore::Open(const std::string& alias, const std::string& sealed) {
    if (sealed.size() < kNonce + kTag) return std::nullopt;
    const auto key = KeyFor(alias);
    const std::size_t size = sealed.size() - kNonce - kTag;
    std::string plain(size, '\0');
    std::string tag = sealed.substr(kNonce + size);
    Ctx c;
    int len = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.data(), U(sealed)) != 1 ||
        EVP_DecryptUpdate(c.ctx, nullptr, &len, U(alias), static_cast<int>(alias.size())) != 1 ||
        EVP_DecryptUpdate(c.ctx, out, &len, U(sealed) + kNonce, static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTag), tag.data()) != 1)
        return std::nullopt;
    if (EVP_DecryptFinal_ex(c.ctx, out + len, &len) != 1) return std::nullopt;
    return plain;
}

}  // namespace android
