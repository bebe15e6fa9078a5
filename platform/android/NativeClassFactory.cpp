#include "NativeClassFactory.h"

#include "Debug.h"

namespace android {

NativeClassFactory& NativeClassFactory::Instance() {
    static NativeClassFactory factory;
    return factory;
}

NativeClassFactory::NativeClassFactory() { RegisterBuiltInClasses(*this); }

void NativeClassFactory::Register(const std::string& className, Maker maker) {
    std::lock_guard lock(mutex_);
    if (maker)
        makers_[className] = std::move(maker);
    else
        makers_.erase(className);
}

void NativeClassFactory::Unregister(const std::string& className) {
    std::lock_guard lock(mutex_);
    makers_.erase(className);
}

bool NativeClassFactory::Has(std::string_view className) const {
    std::lock_guard lock(mutex_);
    return makers_.find(className) != makers_.end();
}

NativeClassFactory::Maker NativeClassFactory::Find(std::string_view className) const {
    std::lock_guard lock(mutex_);
    auto it = makers_.find(className);
    return it == makers_.end() ? Maker{} : it->second;
}

std::shared_ptr<NativeObject> NativeClassFactory::Create(std::string_view className) const {
    Maker maker = Find(className);
    if (!maker) return nullptr;
    try {
        return maker();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("NativeClassFactory: ") + std::string(className) + " - " + e.what());
        return nullptr;
    }
}

void NativeClassFactory::Reset() {
    std::map<std::string, Maker, std::less<>> fresh;
    {
        std::lock_guard lock(mutex_);
        makers_.swap(fresh);
    }
    RegisterBuiltInClasses(*this);
}

}  // namespace android
