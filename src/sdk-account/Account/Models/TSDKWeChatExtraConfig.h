/*
 * Holds the settings of one WeChat mini game and offers them through the IMiniGameConfig
 * interface. The nested View copies nothing: its getters read the configuration's fields at call
 * time, so later changes to those fields show through it.
 */
#pragma once

#include "Account/Models/AccountEnums.h"
#include "Account/Models/AccountModels.h"
#include "Configuration/IExtraConfig.h"

#include <string>

namespace zantrel {

// The WeChat mini game of the game's WeChat account: an extra configuration of the SDK start and
// the argument of TolvaAccount.OpenWechatMiniGame. MiniGameConfig() is its IMiniGameConfig view.
class TSDKWeChatExtraConfig final : public IExtraConfig {
public:
    static constexpr const char* ConfigName = "WeChat";
    std::string Name() const override { return ConfigName; }

    std::string MiniGameName;
    std::string MiniGameOriginID;
    std::string MiniGamePath;
    WeChatMiniGameType MiniGameType = WeChatMiniGameType::Release;

    class View final : public IMiniGameConfig {
    public:
        explicit View(const TSDKWeChatExtraConfig& config) : config_(config) {}
        std::string Name() const override { return ConfigName; }
        std::string DisplayName() const override { return "微信"; }
        std::string MiniGameName() const override { return config_.MiniGameName; }
        std::string Identifier() const override { return config_.MiniGameOriginID; }
        std::string Path() const override { return config_.MiniGamePath; }
        std::int32_t Environment() const override { return static_cast<std::int32_t>(config_.MiniGameType); }
        // AndroidBridge::TryOpenMiniGame tests for this option type before it opens the mini game;
        // another type would end there in a warning.
        std::shared_ptr<ILoginOptions> LoginOptions() const override { return std::make_shared<OptionWeChatLogin>(); }

    private:
        // A reference, not a copy: the configuration has to outlive each View made from it, so
        // don't call MiniGameConfig() on a temporary and keep the result.
        const TSDKWeChatExtraConfig& config_;
    };
    View MiniGameConfig() const { return View(*this); }
};

}  // namespace zantrel
