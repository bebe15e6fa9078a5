#include "AgentUrl.h"

#include <string>

#include "Application.h"
#include "Debug.h"
#include "UrlText.h"

namespace zantrel {

bool AgentUrl::Open(std::string_view url, std::string_view what) {
    if (!runtime::IsWebUrl(url)) {
        engine::Debug::LogError(std::string(what) + " 不是 http 或 https 的完整地址，未打开");
        return false;
    }
    engine::Application::OpenURL(std::string(url));
    return true;
}

}  // namespace zantrel
