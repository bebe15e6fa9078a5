#include "NativePlatformKit/Android/AndroidPlatformInfo.h"

#include "JsonUtil.h"
#include "Logger/Logger.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativeClassFactory.h"
#include "NativeSdkWrapper.h"

namespace zantrel {

AndroidPlatformInfo::AndroidPlatformInfo()
    : PlatformInfo(android::NativeClassFactory::Instance().Create<android::NativeSdkWrapper>(
          android::NativeSdkWrapper::kClassName)) {
    if (!PlatformInfo) return;
    try {
        auto parsed = runtime::ParseJson(PlatformInfo->DeviceInfos());
        if (parsed && parsed->is_object())
            DeviceInfo = std::move(*parsed);
        else
            Logger::Error("AndroidPlatformInfo - DeviceInfos 不是 JSON 对象");
    } catch (const std::exception& e) {
        Logger::Error(std::string("AndroidPlatformInfo - DeviceInfos 读取失败 - ") + e.what());
    }
}

std::string AndroidPlatformInfo::Identifier() const { return ServiceIdentifier::NativePlatformInfo; }

std::optional<std::string> AndroidPlatformInfo::Member(const char* key) const {
    auto it = DeviceInfo.find(key);
    if (it == DeviceInfo.end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::optional<std::string> AndroidPlatformInfo::AppName() { return Member("appName"); }
std::optional<std::string> AndroidPlatformInfo::AppVersion() { return Member("appVersion"); }
std::optional<std::string> AndroidPlatformInfo::PackageName() { return Member("packageName"); }
std::optional<std::string> AndroidPlatformInfo::DeviceModel() { return Member("deviceModel"); }

std::optional<std::string> AndroidPlatformInfo::DeivceUniqueIdentifier() {
    if (!PlatformInfo) return std::nullopt;
    try {
        return PlatformInfo->DeivceUniqueIdentifier();
    } catch (const std::exception& e) {
        Logger::Error(std::string("AndroidPlatformInfo - DeivceUniqueIdentifier - ") + e.what());
        return std::nullopt;
    }
}

SystemLanguage AndroidPlatformInfo::LanguageFromTag(const std::string& tag) {
    if (tag == "zh" || tag == "zh-CN") return SystemLanguage::Chinese;
    if (tag == "zh-HK" || tag == "zh-TW") return SystemLanguage::ChineseTraditional;
    return SystemLanguage::English;
}

SystemLanguage AndroidPlatformInfo::CurrentLanguage() {
    if (!PlatformInfo) return SystemLanguage::English;
    try {
        return LanguageFromTag(PlatformInfo->CurrentLanguage());
    } catch (const std::exception& e) {
        Logger::Error(std::string("AndroidPlatformInfo - CurrentLanguage - ") + e.what());
        return SystemLanguage::English;
    }
}

}  // namespace zantrel
