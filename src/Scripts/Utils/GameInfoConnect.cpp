#include "GameInfoConnect.h"

#include "UrlText.h"

#include "Debug.h"
#include "Format.h"
#include "GameServerUtil.h"
#include "Networking/WebRequest.h"
#include "PackageUtil.h"
#include "Scripts/Utils/WebRequestExtensions.h"
#include "Time.h"

namespace zantrel {

GameInfoConnect::GameInfoConnect(std::function<void()> onAttemptSucceeded)
    : onAttemptSucceeded_(std::move(onAttemptSucceeded)) {}

engine::Routine GameInfoConnect::FetchServerConfigAsync(std::function<void(const std::string&)> callBack,
                                                        std::shared_ptr<bool> ok) {
    const std::string url = PackageUtil::GetGameInfoUrl();
    engine::Debug::Log("开始连接 获取 GameInfo : " + runtime::UrlForLog(url));
    auto request = engine::WebRequest::Get(url);
    request->SetTimeout(kTimeoutSeconds);
    auto pending = WebRequestExtensions::SendWebRequestAsync(request);
    co_await pending;
    try {
        const auto& done = pending->Get();
        if (callBack) callBack(done->text());
        *ok = true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(
            runtime::Format("获取 game_info 失败 Result: {0}, Error: {1}", to_string(request->result()), e.what()));
        *ok = false;
    }
    request->Dispose();
}

engine::Routine GameInfoConnect::ConnectGameInfo(std::shared_ptr<GameInfoConnect> self, std::shared_ptr<bool> ok) {
    *ok = false;
    self->checkUseTime = engine::Time::realtimeSinceStartup();
    auto fetched = std::make_shared<bool>(false);
    // Parse failures are exceptions of the callback, which the fetch catches and counts as failed.
    std::function<void(const std::string&)> onText = [self](const std::string& text) {
        GameServerUtil::SetServerConfig(text);
        engine::Debug::Log(
            runtime::Format("获取 GameInfo 耗时: {0}", engine::Time::realtimeSinceStartup() - self->checkUseTime));
    };
    // Awaited routines are made first: temporaries with destructors must not span the await.
    engine::Routine fetch = FetchServerConfigAsync(std::move(onText), fetched);
    co_await std::move(fetch);
    *ok = *fetched;
}

engine::Routine GameInfoConnect::LoginGameInfo(std::shared_ptr<GameInfoConnect> self,
                                               std::function<void(bool)> onComplete) {
    bool result = false;
    while (true) {
        engine::Debug::Log("开始获取 GameInfo 信息");
        auto ok = std::make_shared<bool>(false);
        engine::Routine attempt = ConnectGameInfo(self, ok);
        co_await std::move(attempt);
        if (*ok) {
            if (self->onAttemptSucceeded_) self->onAttemptSucceeded_();
            if (!self->isShenHe && GameServerUtil::IsShenHeVersion()) {
                // The review file's record replaces the one just read.
                PackageUtil::ChangeShenHeGameInfo();
                self->isShenHe = true;
                continue;
            }
            result = true;
            break;
        }
        const int failedBefore = self->reLoginCount;
        self->reLoginCount = failedBefore + 1;
        if (failedBefore >= kMaxReLogin) {
            engine::Debug::LogError("获取 GameInfo 信息失败，重试次数过多，停止重试");
            break;
        }
    }
    try {
        if (onComplete) onComplete(result);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

}  // namespace zantrel
