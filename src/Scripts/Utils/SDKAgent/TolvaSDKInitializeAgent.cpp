#include "TolvaSDKInitializeAgent.h"

#include "Account/Analysis/InnerAnalysisConfig.h"
#include "Account/Models/TSDKWeChatExtraConfig.h"
#include "Configuration/TolvaConfiguration.h"
#include "Initializer/TolvaInitializer.h"
#include "PackageUtil.h"
#include "Debug.h"
#include "UrlText.h"
#include "UserCenter/UserCenterConfig.h"

#include <memory>

namespace zantrel {

namespace {

std::unique_ptr<TolvaSDKInitializeAgent>& Slot() {
    static std::unique_ptr<TolvaSDKInitializeAgent> instance;
    return instance;
}

}  // namespace

TolvaSDKInitializeAgent& TolvaSDKInitializeAgent::Instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new TolvaSDKInitializeAgent());
    return *slot;
}

void TolvaSDKInitializeAgent::ResetForTests() { Slot().reset(); }

void TolvaSDKInitializeAgent::InitSDK(bool isRelease) {
    if (isInitialized_) return;
    if (!isRelease) TolvaInitializer::SetDebugLog(true);
    const auto account = PackageUtil::GetTolvaAccountConfig();
    auto configuration = std::make_shared<TolvaConfiguration>(isRelease ? account.releaseAppId : account.devAppId,
                                                              ServiceTarget::Mainland);
    configuration->Channel = Channel();

    auto weChat = std::make_shared<TSDKWeChatExtraConfig>();
    weChat->MiniGameName = account.jumpMiniGameName;
    weChat->MiniGameOriginID = account.jumpMiniGameOriginId;
    weChat->MiniGameType = WeChatMiniGameType::Release;
    configuration->AddExtraConfig(weChat);

    // The account SDK's analytics keys are channel settings; none leaves its channel off.
    auto analysis = std::make_shared<InnerAnalysisConfig>();
    analysis->DevAccessKeyId = account.analysisDevAccessKeyId;
    analysis->DevAccessKeySecret = account.analysisDevAccessKeySecret;
    analysis->ReleaseAccessKeyId = account.analysisReleaseAccessKeyId;
    analysis->ReleaseAccessKeySecret = account.analysisReleaseAccessKeySecret;
    analysis->EndPoint = account.analysisEndpoint;
    configuration->AddExtraConfig(analysis);

    // The user-centre page's addresses; one that is not a web address is left out (no page there).
    auto userCenter = std::make_shared<UserCenterConfig>();
    const std::pair<const std::string*, std::string*> pages[] = {
        {&account.userCenterDevelopUrl, &userCenter->DevelopLocalUrl},
        {&account.userCenterInternalUrl, &userCenter->InternalUrl},
        {&account.userCenterPreviewUrl, &userCenter->PreviewUrl},
        {&account.userCenterMainlandUrl, &userCenter->MainlandUrl},
        {&account.userCenterOverseasUrl, &userCenter->OverseasUrl},
    };
    for (const auto& [from, to] : pages) {
        if (from->empty()) continue;
        if (runtime::IsWebUrl(*from))
            *to = *from;
        else
            engine::Debug::LogWarning(
                "user centre address of the channel settings is not an http(s) address; left out");
    }
    configuration->AddExtraConfig(userCenter);

    TolvaInitializer::Start(configuration);
    isInitialized_ = true;
}

}  // namespace zantrel
