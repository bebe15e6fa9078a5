#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UI/Font.h"
#include "UI/RectTransform.h"
#include "UI/Texture2D.h"
#include "Vector2.h"
#include "Vector3.h"

namespace zantrel {

// The game code's one interface to the mini-game platform's services. On Android, where this
// client runs, each operation answers with a fixed value, does nothing, or uses an Android
// equivalent; the operations that do nothing never call back. Main thread.
class WXSDKAgent {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using CaptureCallback = std::function<void(const std::string& tempFilePath, std::shared_ptr<engine::Texture2D>)>;

    static WXSDKAgent& Instance();

    static std::string nickName;
    static std::string avatarUrl;
    static std::string OpenId;

    std::function<void(bool)> onCloseADCallBack;
    std::function<void(bool)> OnLoadCallBack;
    double basePixelRatio = -1;
    double baseSceneHight = -1;
    double pixelRatio = -1;

    void InitSDK(const std::function<void(int)>& callBack);  // 0 at once
    void Login(const TextCallback& callBack);                // "" at once
    // Calls back with no font, at once.
    void GetFont(const std::function<void(std::shared_ptr<engine::Font>)>& callBack);
    std::string GetEnvVersionSync() const { return "release"; }
    void ScanCode(const TextCallback& onSuccess, const TextCallback& onFail);  // onFail("暂不支持扫码")
    void ShowShareImageMenu(const std::string& tempFilePath, const std::string& query,
                            const std::function<void()>& onSuccess,
                            const TextCallback& onFail);  // onFail("暂不支持")
    void SetOpenId(const std::string& id) { OpenId = id; }
    bool MobileKeyboardSupport() const { return mobileKeyboardSupport; }
    void SetKeyboardEnabled(bool enabled) { mobileKeyboardSupport = enabled; }

    // The engine's key-value preferences, same keys and defaults.
    bool StorageHasKeySync(const std::string& key);
    void StorageSetStringSync(const std::string& key, const std::string& value);
    void StorageSetIntSync(const std::string& key, int value);
    std::string StorageGetStringSync(const std::string& key, const std::string& defaultValue);
    int StorageGetIntSync(const std::string& key, int defaultValue);

    // Puts data on the system clipboard; the log line holds its length, never the data.
    void SetClipboardData(const std::string& data);

    // The button's current world position, unchanged (the origin for no button).
    engine::Vector3 AdjustMenuButtonPosition(const std::shared_ptr<engine::RectTransform>& button,
                                             float buttonPadding) const;

    // The mini-game layout's pixel ratio for a target height: basePixelRatio when baseSceneHight
    // is below it, else targetHeight / (baseSceneHight / basePixelRatio). Nothing sets the base
    // values on Android, so it stays -1 for every positive height.
    double GetPixelRatio(double targetHeight) const;

    // The screen's centre, centerSize × adjustScale (rounded half to even), read into an RGB
    // texture. The rectangle is clamped to the screen; one left empty calls onFail.
    void CaptureCenterTempFile(engine::Vector2 centerSize, float adjustScale, const CaptureCallback& onSuccess,
                               const TextCallback& onFail);
    // Saves the texture as PNG through the platform's gallery tool as
    // "Pelko_yyyyMMdd_HHmmss.png" (device local time); no texture: onFail("图片为空").
    void SaveImageToPhotosAlbum(const std::string& tempFilePath, const std::shared_ptr<engine::Texture2D>& texture,
                                const std::function<void()>& onSuccess, const TextCallback& onFail);
    // Quits the application.
    void ExitMiniProgram();

    // Nothing on Android; no callback ever runs.
    template <class... A>
    void OffShareMessageToFriend(A&&...) {}
    template <class... A>
    void GetUserInfo(A&&...) {}
    template <class... A>
    void GetLaunchOptionsSync(A&&...) {}
    template <class... A>
    void OnShow(A&&...) {}
    template <class... A>
    void ShareAppMessage(A&&...) {}
    template <class... A>
    void SetMessageToFriendQuery(A&&...) {}
    template <class... A>
    void OnShareMessageToFriend(A&&...) {}
    template <class... A>
    void VibrateShort(A&&...) {}
    template <class... A>
    void VibrateLong(A&&...) {}
    template <class... A>
    void TriggerGC(A&&...) {}
    template <class... A>
    void RestartMiniProgram(A&&...) {}
    template <class... A>
    void HideOpenData(A&&...) {}
    template <class... A>
    void HideGameClubButton(A&&...) {}
    template <class... A>
    void CreateGameClubButton(A&&...) {}
    template <class... A>
    void OnShareAppMessage(A&&...) {}
    template <class... A>
    void OnAddToFavorites(A&&...) {}
    template <class... A>
    void OffAddToFavorites(A&&...) {}
    template <class... A>
    void CreateRewardedVideoAd(A&&...) {}
    template <class... A>
    void ShowRewardedVideoAd(A&&...) {}
    template <class... A>
    void OnShareTimeline(A&&...) {}
    template <class... A>
    void ShowFriendsRank(A&&...) {}
    template <class... A>
    void CheckUpdate(A&&...) {}
    template <class... A>
    void GetEnterOptionsSync(A&&...) {}
    template <class... A>
    void NavigateToMiniProgram(A&&...) {}
    template <class... A>
    void InitDevicePixel(A&&...) {}
    template <class... A>
    void ShareCustomScreenShot(A&&...) {}
    template <class... A>
    void AllowShowOpenData(A&&...) {}

    // The album file name for the device's local time now.
    static std::string AlbumFileName();

private:
    WXSDKAgent() = default;
    bool mobileKeyboardSupport = false;
};

}  // namespace zantrel
