#pragma once

#include "NativeObject.h"

#include <memory>
#include <string>

namespace android {

class NativeCallback;

// The carrier one-tap kit (optional: absent when the app does not include it). Its results
// {"code","msg","token",...} may come several times on one callback (page events, then the
// outcome), on a platform thread.
class NativePhoneAuth : public NativeObject {
public:
    static constexpr const char* kClassName = "NativePhoneAuth";

    // urlsJson: {"termsUrl","privacyUrl","childUrl"}.
    virtual void AccelerateLoginPage(const std::string& urlsJson, std::shared_ptr<NativeCallback> callback) = 0;
    virtual void QuitLoginPage() = 0;
};

}  // namespace android
