#include "SelfSignedTlsServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace nettest {

struct SelfSignedTlsServer::State {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    std::unique_ptr<httplib::SSLServer> server;
    std::jthread thread;
    std::atomic<bool> done{false};

    ~State() {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        server.reset();
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

SelfSignedTlsServer::SelfSignedTlsServer() : state_(std::make_unique<State>()) {
    state_->key = EVP_EC_gen("P-256");
    state_->certificate = X509_new();
    X509* cert = state_->certificate;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, state_->key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, state_->key, EVP_sha256());

    state_->server = std::make_unique<httplib::SSLServer>(cert, state_->key);
    if (!state_->server->is_valid()) throw std::runtime_error("TLS test server is not valid");
    state_->server->Get(
        ".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    port_ = state_->server->bind_to_any_port("127.0.0.1");
    State* state = state_.get();
    state_->thread = std::jthread([state] {
        state->server->listen_after_bind();
        state->done.store(true);
    });
    while (!state_->server->is_running() && !state_->done.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SelfSignedTlsServer::~SelfSignedTlsServer() = default;

}  // namespace nettest
