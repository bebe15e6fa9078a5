#include "Agreement/UI/AgreementLinkOpener.h"

#include "Agreement/PrivacyLogger.h"
#include "Application.h"
#include "UrlText.h"

namespace zantrel {

bool AgreementLinkOpener::Open(const std::optional<std::string>& url) {
    if (!url || url->empty()) return false;
    if (!runtime::IsWebUrl(*url)) {
        PrivacyLogger::Warning("协议地址不是 http 或 https 地址，已忽略 - " + *url);
        return false;
    }
    engine::Application::OpenURL(*url);
    return true;
}

}  // namespace zantrel
