#pragma once

#include "Networking/WebRequest.h"
#include "Routine.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zantrel {

// One download attempt of a cache file from the CDN: the engine's GET, then the content check of
// ContentVerifier. A file the table does not list is refused before anything is sent. The 10 s
// limit holds for connecting and for a stall with no byte received, not for a transfer that keeps
// moving; an attempt after one that broke off asks for the rest of the file with a Range request
// (a server that answers with the whole file is fine too). Main thread only.
class CdnFetch {
public:
    struct Result {
        bool ok = false;
        bool unlisted = false;  // the table lists neither the file nor its folder; nothing was sent
        bool tooLarge = false;  // the body passed the file's size cap: another try cannot do better
        std::vector<uint8_t> bytes;
        bool hashMatched = false;  // the body matched the content hash the table lists for it
        std::string error;         // the request's error text, or why the body was refused
    };
    using OnStart = std::function<void(const std::shared_ptr<engine::WebRequest>&)>;

    static constexpr int kRequestTimeout = 10;  // seconds
    static constexpr float kRetryPause = 0.3f;
    static constexpr int kMaxAttempts = 3;
    // Files the manifest gives no size (texts, manifests, tables, game info) are capped here.
    static constexpr size_t kMaxFileBytes = 64u * 1024u * 1024u;
    // A bundle is capped at its manifest size (kilobytes, rounded up) and this much more.
    static constexpr size_t kBundleSlackBytes = 64u * 1024u;

    // The body cap of folder/name: the bundle's manifest size x 1024 + kBundleSlackBytes when the
    // manifest lists it with a size, else kMaxFileBytes.
    static size_t MaxBytes(const std::string& folder, const std::string& name);
    // Whether the last attempt of name ended on its size cap (cleared by a later attempt).
    static bool WasTooLarge(const std::string& name);

    // The stall limit of every attempt (kRequestTimeout seconds; tests shorten it).
    static std::chrono::milliseconds StallLimit();
    static void SetStallLimitForTests(std::chrono::milliseconds limit);
    // Forgets the bytes kept for resuming (tests).
    static void ResetForTests();

    CdnFetch() = delete;

    // True when the table lists folder/name or its folder; logs "找不到资源目录哈希：" otherwise.
    static bool IsListed(const std::string& folder, const std::string& name);
    // Fills *out; onStart (when given) sees the request just before it is sent. The request is
    // released when the attempt ends, also when its routine is stopped.
    static engine::Routine Attempt(std::string folder, std::string name, OnStart onStart, std::shared_ptr<Result> out);
};

}  // namespace zantrel
