#pragma once

#include "Networking/WebRequest.h"
#include "Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zantrel {

// One download attempt of a cache file from the CDN: the engine's GET with the 10 s time-out, then the
// content check of ContentVerifier. A file the table does not list is refused before anything is
// sent. Main thread only.
class CdnFetch {
public:
  struct Result {
    bool ok = false;
    bool unlisted = false;  // the table lists neither the file nor its folder; nothing was sent
    std::vector<uint8_t> bytes;
    bool hashMatched = false;  // the body matched the content hash the table lists for it
    std::string error;  // the request's error text, or why the body was refused
  };
  using OnStart = std::function<void(const std::shared_ptr<engine::WebRequest>&)>;

  static constexpr int kRequestTimeout = 10;  // seconds
  static constexpr float kRetryPause = 0.3f;
  static constexpr int kMaxAttempts = 3;

  CdnFetch() = delete;

  // True when the table lists folder/name or its folder; logs "找不到资源目录哈希：" otherwise.
  static bool IsListed(const std::string& folder, const std::string& name);
  // Fills *out; onStart (when given) sees the request just before it is sent. The request is
  // released when the attempt ends, also when its routine is stopped.
  static engine::Routine Attempt(std::string folder, std::string name, OnStart onStart, std::shared_ptr<Result> out);
};

} // namespace zantrel
