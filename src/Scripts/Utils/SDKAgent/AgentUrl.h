#pragma once

#include <string_view>

namespace zantrel {

// The check every address passes before an agent hands it to the platform's address opener:
// addresses from settings or servers open only when they are absolute http or https.
class AgentUrl {
public:
    // Opens the address when it is a web address (runtime::IsWebUrl), else logs an error naming
    // `what` and opens nothing.
    // True when it was opened.
    static bool Open(std::string_view url, std::string_view what);
};

}  // namespace zantrel
