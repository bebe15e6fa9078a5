#include "WXSDKAgent.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "Application.h"
#include "Debug.h"
#include "GallerySaver.h"
#include "IMGUI/GUIUtility.h"
#include "NativeClassFactory.h"
#include "PlayerPrefs.h"
#include "Rect.h"
#include "Screen.h"
#include "TimeUtil.h"

namespace zantrel {

std::string WXSDKAgent::nickName;
std::string WXSDKAgent::avatarUrl;
std::string WXSDKAgent::OpenId;

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode), kept in int range.
int RoundHalfEven(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::nearbyint(value), -1e9, 1e9));
}

}  // namespace

WXSDKAgent& WXSDKAgent::Instance() {
    static WXSDKAgent agent;
    return agent;
}

void WXSDKAgent::InitSDK(const std::function<void(int)>& callBack) {
    if (callBack) callBack(0);
}

void WXSDKAgent::Login(const TextCallback& callBack) {
    if (callBack) callBack("");
}

void WXSDKAgent::ScanCode(const TextCallback&, const TextCallback& onFail) {
    if (onFail) onFail("暂不支持扫码");
}

void WXSDKAgent::ShowShareImageMenu(const std::string&, const std::string&, const std::function<void()>&,
                                    const TextCallback& onFail) {
    if (onFail) onFail("暂不支持");
}

void WXSDKAgent::GetFont(const std::function<void(std::shared_ptr<engine::Font>)>& callBack) {
    if (callBack) callBack(nullptr);
}

engine::Vector3 WXSDKAgent::AdjustMenuButtonPosition(const std::shared_ptr<engine::RectTransform>& button,
                                                     float) const {
    return engine::IsAlive(button) ? button->position() : engine::Vector3{};
}

double WXSDKAgent::GetPixelRatio(double targetHeight) const {
    if (baseSceneHight < targetHeight) return basePixelRatio;
    return targetHeight / (baseSceneHight / basePixelRatio);
}

bool WXSDKAgent::StorageHasKeySync(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }

void WXSDKAgent::StorageSetStringSync(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
}

void WXSDKAgent::StorageSetIntSync(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }

std::string WXSDKAgent::StorageGetStringSync(const std::string& key, const std::string& defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

int WXSDKAgent::StorageGetIntSync(const std::string& key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

void WXSDKAgent::SetClipboardData(const std::string& data) {
    engine::GUIUtility::setSystemCopyBuffer(data);
    engine::Debug::Log("设置剪贴板数据: " + std::to_string(data.size()) + " 字节");
}

void WXSDKAgent::CaptureCenterTempFile(engine::Vector2 centerSize, float adjustScale, const CaptureCallback& onSuccess,
                                       const TextCallback& onFail) {
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    int width = RoundHalfEven(centerSize.x * adjustScale);
    int height = RoundHalfEven(centerSize.y * adjustScale);
    int left = RoundHalfEven((screenWidth - width) * 0.5);
    int bottom = RoundHalfEven((screenHeight - height) * 0.5);
    // Clamped to the screen.
    const int right = std::min(left + width, screenWidth);
    const int top = std::min(bottom + height, screenHeight);
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    width = right - left;
    height = top - bottom;
    if (width <= 0 || height <= 0) {
        if (onFail) onFail("截图区域为空");
        return;
    }
    auto texture = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGB24, false);
    texture->ReadPixels(engine::Rect(static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(width),
                                     static_cast<float>(height)),
                        0, 0);
    texture->Apply();
    if (onSuccess) onSuccess("", texture);
}

std::string WXSDKAgent::AlbumFileName() {
    return "Pelko_" + TimeUtil::ConvertSecondsToDateString(TimeUtil::GetSecond(), "yyyyMMdd_HHmmss") + ".png";
}

void WXSDKAgent::SaveImageToPhotosAlbum(const std::string&, const std::shared_ptr<engine::Texture2D>& texture,
                                        const std::function<void()>& onSuccess, const TextCallback& onFail) {
    if (!texture || texture->destroyed()) {
        if (onFail) onFail("图片为空");
        return;
    }
    try {
        auto saver =
            android::NativeClassFactory::Instance().Create<android::GallerySaver>(android::GallerySaver::kClassName);
        if (!saver) throw std::runtime_error("java.lang.ClassNotFoundException: GallerySaver");
        saver->SaveImageToAlbum(texture->EncodeToPNG(), AlbumFileName());
        if (onSuccess) onSuccess();
    } catch (const std::exception& e) {
        if (onFail) onFail(e.what());
    }
}

void WXSDKAgent::ExitMiniProgram() { engine::Application::Quit(); }

}  // namespace zantrel
