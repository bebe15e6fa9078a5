#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Behaviour.h"
#include "Routine.h"

namespace zantrel::tolvadb::abtest {

// The engine object "[TolvaDB]<ABTest>" (kept across scene loads) that runs the A/B requests as
// routines. One request: POST of {"device_id", "user_id", "account_id"} to the service's API
// address, signed with the analytics key pair (see GenSignature) and the headers
// Content-Type, X-Timestamp (ms), X-Nonce (100000..999998, from the system's cryptographic
// generator), X-AccessKeyID and X-Signature. Neither the key secret nor the signature is
// logged. Main thread, except SetupHostObject's lock.
class ABTestNetworkComponent : public engine::Behaviour {
public:
    using Callback = std::function<void(const std::string& text, bool success)>;

    // An answer body above this is a data processing error.
    static constexpr std::size_t kMaxResponseBytes = 1024 * 1024;
    static constexpr const char* kHostName = "[TolvaDB]<ABTest>";

    // Makes the host once, under a lock; makes it again when the one made before was destroyed.
    static void SetupHostObject();
    // The host object with its component, which becomes the service's NetworkComponent.
    static std::shared_ptr<ABTestNetworkComponent> CreateABTestNetworkComponent();

    // The request routine. The callback gets (answer text, true) on success and ("", false) after
    // the two warnings on failure; it is not called when the address has no scheme or host
    // ("Invalid URL: " error) or cannot be parsed at all.
    engine::Routine SendRequest(Callback callbackAction);
    // Starts SendRequest on this component.
    void FetchExperiments(Callback callbackAction);

    // Base64 of HMAC-SHA256(secret, the parts joined without separator + data).
    static std::string GenSignature(std::span<const std::string> signArray, std::string_view secret,
                                    std::optional<std::string_view> data);
    // A nonce in 100000..999998 from the system's cryptographic generator.
    static int NewNonce();

    // Forgets the host (tests; the next setup makes a new one).
    static void ResetForTests();

    // The scheme and host of an absolute "scheme://host[:port][/...]" address; none when the text
    // is no such address at all. Either part may come out empty.
    struct UrlParts {
        std::string scheme;
        std::string host;
    };
    static std::optional<UrlParts> ParseUrl(std::string_view url);
};

}  // namespace zantrel::tolvadb::abtest
