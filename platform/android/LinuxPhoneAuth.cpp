#include "LinuxPhoneAuth.h"

#include "Debug.h"
#include "NativeCallback.h"
#include "NativeClassFactory.h"

namespace android {

LinuxPhoneAuth::LinuxPhoneAuth() : LinuxPhoneAuth(LinuxAccountScript::FromEnvironment()) {}

LinuxPhoneAuth::LinuxPhoneAuth(LinuxAccountScript script) : script_(std::move(script)), looper_("NativePhoneAuth") {}

LinuxPhoneAuth::~LinuxPhoneAuth() = default;

void LinuxPhoneAuth::AccelerateLoginPage(const std::string& /*urlsJson*/, std::shared_ptr<NativeCallback> callback) {
    {
        std::lock_guard lock(mutex_);
        methods_.push_back("AccelerateLoginPage");
    }
    looper_.Post([callback, text = script_.CarrierResult().dump()] {
        if (!callback) return;
        try {
            callback->InvokeSuccessHandler(text);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("NativePhoneAuth: success handler threw - ") + e.what());
        } catch (...) {
            engine::Debug::LogError("NativePhoneAuth: success handler threw");
        }
    });
}

void LinuxPhoneAuth::QuitLoginPage() {
    std::lock_guard lock(mutex_);
    methods_.push_back("QuitLoginPage");
}

std::vector<std::string> LinuxPhoneAuth::methods() const {
    std::lock_guard lock(mutex_);
    return methods_;
}

void LinuxPhoneAuth::WhenIdle(std::function<void()> done) { looper_.Post(std::move(done)); }

void RegisterAccountClasses(NativeClassFactory& factory) {
    factory.Register(NativeAccountWrapper::kClassName, [] { return std::make_shared<LinuxAccountWrapper>(); });
    factory.Register(NativePhoneAuth::kClassName, [] { return std::make_shared<LinuxPhoneAuth>(); });
}

}  // namespace android
