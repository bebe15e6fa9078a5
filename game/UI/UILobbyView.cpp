#include "UILobbyView.h"

#include <charconv>
#include <exception>
#include <memory>
#include <string>

#include "ABTest/TolvaABTest.h"
#include "Content/Template.h"
#include "Debug.h"
#include "GameObject.h"
#include "Launch.h"
#include "PackageUtil.h"
#include "Scripts/Asset/AssetManager.h"
#include "TolvaIAP/PaymentHandler.h"
#include "TolvaIAP/TolvaIAPSDKAgent.h"
#include "TolvaDBSDK.h"
#include "Transform.h"
#include "UI/Button.h"
#include "ModuleRegister/IRegisterAccountService.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "PermissionSDKAgent.h"
#include "QRCodeAgent.h"
#include "AttributionSDKAgent.h"
#include "PlayerPrefs.h"
#include "TimeUtil.h"
#include "UI/Text.h"
#include "WXSDKAgent.h"
#include "VibrationSDKAgent.h"

namespace grintax {

void UILobbyView::Start() {
    engine::Debug::Log("[Game] 大厅界面已打开");
    WireButtons();
    zantrel::tolvadb::TolvaDBSDK::StartHeatMapAnalysis(0.25f);
    FetchTheme();
    StartPayment();
    WireVibration();
    WireScan();
    WireCapture();
    WireInvite();
    StartAttribution();
}

void UILobbyView::StartAttribution() {
    // The creation time and the login count of this player, kept on the device.
    if (!engine::PlayerPrefs::HasKey("grintax_create_time"))
        engine::PlayerPrefs::SetString("grintax_create_time", std::to_string(zantrel::TimeUtil::GetMillisecond()));
    const int logins = engine::PlayerPrefs::GetInt("grintax_login_count", 0) + 1;
    engine::PlayerPrefs::SetInt("grintax_login_count", logins);
    engine::PlayerPrefs::Save();
    std::int64_t createTime = 0;
    const std::string created = engine::PlayerPrefs::GetString("grintax_create_time");
    std::from_chars(created.data(), created.data() + created.size(), createTime);

    auto& attribution = zantrel::AttributionSDKAgent::Instance();
    attribution.enabled = true;
    const std::string openId = AccountUserId();
    attribution.StartAttributionSDK(zantrel::PackageUtil::IsRelease(), openId);
    attribution.Init(openId, "", 1, false);
    attribution.SetUserId(std::to_string(PlayerNumber()));
    attribution.SetPlayerData(createTime, 0, logins, 0);
}

std::string UILobbyView::AccountUserId() {
    auto service = zantrel::ModuleRegister::Service().Get<zantrel::IRegisterAccountService>(
        zantrel::ServiceIdentifier::AccountService);
    auto profile = service ? service->Profile() : nullptr;
    return profile ? profile->UserID() : std::string();
}

std::int64_t UILobbyView::PlayerNumber() {
    auto launch = zantrel::Launch::instance();
    if (!engine::IsAlive(launch)) return 1;
    const std::string& uid = launch->playerUid();
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(uid.data(), uid.data() + uid.size(), number);
    return error == std::errc() && end != uid.data() && number > 0 ? number : 1;
}

void UILobbyView::StartPayment() {
    zantrel::TolvaIAPSDKAgent::Instance().Init(zantrel::PackageUtil::IsRelease());
    zantrel::PaymentHandler::Instance().SetPlayerId(PlayerNumber());
    auto shop = transform()->Find("Buttons/ShopButton");
    auto button = shop ? shop->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    std::weak_ptr<UILobbyView> self = std::static_pointer_cast<UILobbyView>(shared_from_this());
    button->onClick().AddListener([self] {
        if (auto lobby = self.lock(); engine::IsAlive(lobby)) lobby->OpenShop();
    });
}

void UILobbyView::WireVibration() {
    auto node = transform()->Find("Buttons/VibrateButton");
    auto button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick().AddListener([] {
        try {
            zantrel::VibrationSDKAgent::VibrateShort();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[Game] 震动失败: ") + e.what());
        }
    });
}

void UILobbyView::WireScan() {
    auto node = transform()->Find("Buttons/ScanButton");
    auto button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick().AddListener([] {
        zantrel::PermissionSDKAgent::RequestCameraPermission(
            [](int code) { engine::Debug::Log("[Game] 相机权限: " + std::to_string(code)); });
    });
}

void UILobbyView::WireCapture() {
    auto node = transform()->Find("Buttons/CaptureButton");
    auto button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick().AddListener([] {
        auto& wx = zantrel::WXSDKAgent::Instance();
        auto fail = [](const std::string& error) { engine::Debug::LogError("[Game] 截图失败: " + error); };
        wx.CaptureCenterTempFile(
            {400, 300}, 1.0f,
            [fail](const std::string& path, std::shared_ptr<engine::Texture2D> texture) {
                zantrel::WXSDKAgent::Instance().SaveImageToPhotosAlbum(
                    path, texture, [] { engine::Debug::Log("[Game] 截图已保存到相册"); }, fail);
            },
            fail);
    });
}

void UILobbyView::WireInvite() {
    auto node = transform()->Find("Buttons/InviteButton");
    auto button = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick().AddListener([] {
        constexpr int kSide = 256;
        const std::string link = "grintax://invite?pid=" + std::to_string(PlayerNumber());
        auto code = zantrel::QRCodeAgent::GenerateQRCode(link, kSide, kSide);
        if (!code) {
            engine::Debug::LogError("[Game] 邀请二维码生成失败");
            return;
        }
        auto& wx = zantrel::WXSDKAgent::Instance();
        wx.SaveImageToPhotosAlbum(
            "", code, [] { engine::Debug::Log("[Game] 邀请二维码已保存到相册"); },
            [](const std::string& error) { engine::Debug::LogError("[Game] 邀请二维码保存失败: " + error); });
        engine::Debug::Log("[Game] 邀请二维码: " +
                           zantrel::QRCodeAgent::DecodeQRCode(code->GetPixels32(), kSide, kSide));
        wx.SetClipboardData(link);
    });
}

void UILobbyView::OpenShop() {
    if (shopOpening_ || transform()->Find("UIShop(Clone)")) return;
    shopOpening_ = true;
    std::weak_ptr<UILobbyView> self = std::static_pointer_cast<UILobbyView>(shared_from_this());
    zantrel::AssetManager::LoadUI("Shop", [self](std::shared_ptr<engine::Template> shop) {
        auto lobby = self.lock();
        if (!engine::IsAlive(lobby)) return;
        lobby->shopOpening_ = false;
        if (!shop || !engine::Template::Instantiate(shop, lobby->transform()))
            engine::Debug::LogError("[Game] 商城实例化失败");
    });
}

void UILobbyView::WireButtons() {
    auto row = transform()->Find("Buttons");
    if (!row) return;
    for (const auto& button : row->gameObject()->GetComponentsInChildren<engine::Button>(true)) {
        auto label = button->GetComponentInChildren<engine::Text>(true);
        const std::string text = label ? label->text() : button->name();
        button->onClick().AddListener([text] { engine::Debug::Log("[Game] 大厅按钮: " + text); });
    }
}

void UILobbyView::FetchTheme() {
    using zantrel::tolvadb::abtest::TolvaABTest;
    TolvaABTest::FetchVariable(kExperiment, "color", [](const std::string& color) {
        engine::Debug::Log(std::string("[Game] A/B ") + kExperiment + " color = " + color);
        // The second read is answered from the cache the first one filled.
        TolvaABTest::FetchVariable<int>(kExperiment, "discount", 0, std::function<void(int)>([](int discount) {
                                            engine::Debug::Log(std::string("[Game] A/B ") + kExperiment +
                                                               " discount = " + std::to_string(discount));
                                        }));
    });
}

}  // namespace grintax
