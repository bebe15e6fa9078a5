#pragma once

#include <optional>
#include <string>

namespace zantrel {

// Opens an agreement page in the system browser. Addresses can come from the server, so only
// absolute http and https URLs are opened; anything else (empty, relative, another scheme) is
// refused with a warning. Main thread.
class AgreementLinkOpener {
public:
    AgreementLinkOpener() = delete;

    // True when the URL was handed to the engine's open-URL call.
    static bool Open(const std::optional<std::string>& url);
};

}  // namespace zantrel
