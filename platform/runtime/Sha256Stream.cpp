/*
 * Feeds data piece by piece into one OpenSSL context and returns the digest on request. Update may
 * be called repeatedly before Final, which readies the context for the next message. A moved-from
 * stream has no context, so both methods create one when needed.
 */
#include "Sha256Stream.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace runtime {

struct Sha256Stream::Impl {
    EVP_MD_CTX* ctx = nullptr;
    Impl() : ctx(EVP_MD_CTX_new()) {
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
            // A constructor that throws gets no destructor call, so the context is freed here;
            // freeing null is harmless.
            EVP_MD_CTX_free(ctx);
            throw std::runtime_error("SHA-256 init failed");
        }
    }
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256Stream::Sha256Stream() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
Sha256Stream::~Sha256Stream() = default;
Sha256Stream::Sha256Stream(Sha256Stream&&) noexcept = default;
Sha256Stream& Sha256Stream::operator=(Sha256Stream&&) noexcept = default;

void Sha256Stream::Update(std::span<const uint8_t> data) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    if (!data.empty() && EVP_DigestUpdate(impl_->ctx, data.data(), data.size()) != 1)
        throw std::runtime_error("SHA-256 update failed");
}

std::array<uint8_t, 32> Sha256Stream::Final() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    std::array<uint8_t, 32> out{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(impl_->ctx, out.data(), &len) != 1 ||
        EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 final failed");
    return out;
}

}  // namespace runtime
