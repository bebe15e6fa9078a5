#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TDBProperties.h"
#include "TolvaDBSDK.h"
#include "enum/TolvaDBReportStatus.h"
#include "enum/TolvaDBReportType.h"

namespace zantrel {

// The one door through which the launcher and the game code report analytics: the numbered
// launch steps ("login_client"), gameplay, social, payment and QR-code events and user-property
// changes. Each typed report clears and refills one property map and hands it to TDBEvent, which
// copies it. While `enabled` is false nothing reaches the analytics SDK except SetOpenId and
// GetDeviceId. Main thread only; no lock.
class TolvaDBSDKAgent {
public:
    // The step ids of "login_client".
    enum class LoginStep : int32_t {
        InitData = 1,
        CreateInstance = 2,
        StageManager = 3,
        InitPerfanalyzer = 4,
        ResetPerfanalyzer = 5,
        InitTolvaSDK = 6,
        InitGameLaunchInfo = 7,
        LoadMain = 8,
        InitTencentAwsSDK = 9,
        InitUIViewManager = 10,
        WXLogin = 11,
        ConnectGameInfo = 12,
        LoginPerformLoginInfo = 13,
        ConnectGameServerURL = 14,
        LoginSuccess = 15,
        ReLogin = 16,
        LoginFailed = 17,
        LoadABBaseInfo = 18,
        LoadABDiffInfo = 19,
        LoadAOTDll = 20,
        LoadHotDll = 21,
        DownAssetLocalSave = 22,
        DownBaseAsset = 23,
        SuperAccountLogin = 24,
        DeleteLocalFile = 25,
        TolvaAccountLogin = 26,
        AccountLogin = 27,
        GetServerList = 28,
        InitTolvaIAPSDK = 29,
        InitTolvaCompliance = 30,
    };

    // Sent by ReportAttributionLogin, with no properties.
    static constexpr const char* kAttributionLoginEvent = "attribution_login";
    static constexpr const char* kChannel = "zantrel";

    static TolvaDBSDKAgent& Instance();

    // Gates everything that would reach the analytics SDK.
    bool enabled = false;

    // Reads the channel's analytics key pair (release or development), endpoint and A/B test
    // endpoint (handed on only when set), subscribes
    // to the SDK's init completion, initialises the SDK and takes the launch id (device Unix
    // seconds). Repeating it subscribes and initialises again and takes a new launch id. A
    // missing channel is logged and leaves the SDK uninitialised.
    void Init(bool isRelease);
    // Clears the property map and unsubscribes one completion handler.
    void Dispose();

    std::string GetDeviceId() const;
    void SetOpenId(const std::string& openId);
    void SetUserId(const std::string& id);
    void SetReportStatus(tolvadb::TolvaDBReportStatus status);
    void SetSendType(tolvadb::TolvaDBReportType type);
    void SetMapId(int32_t mapId) { gmap_ = mapId; }
    void SetMatchId(int32_t matchId) { matchId_ = matchId; }
    void SetEnterGameId();
    void Flush();

    void ReportAttributionLogin();
    void ReportADClickEvent(const std::string& adPosition, int32_t adStatus);
    void ReportButtonClickEvent(const std::string& buttonType, const std::string& buttonId, int64_t pid);
    void ReportShareLog(int64_t trackId, int32_t state, int64_t bePid, int32_t playerNum, int64_t pid, int32_t gameMode,
                        int32_t position);
    void ReportLoginLog(const std::string& stepName, LoginStep stepId);
    void ReportEnterGameLog(const std::string& stepName, int32_t stepId);
    void ReportEnter1V1WarLog(const std::string& warId, int64_t opponentPid, int32_t mapId, int32_t gunId);
    // logData: the game's settings map (game setting keys to their values).
    void ReportGameSettingResultLog(bool isReset, const tolvadb::TDBProperties& logData);
    void ReportGameSettingAlterLog(bool isReset, const tolvadb::TDBProperties& logData);
    void ReportDiyCustomLayout();
    void ReportEnterRoom();
    void ReportWarEnd();
    void ReportQuestShow(int32_t level, int32_t rankScore);
    void ReportChatEvent(int64_t fromPID, int64_t toPID);
    void ReportReportEvent(int64_t reportPid, bool isReportNick, bool isReportPic, int64_t sourcePid);
    void ReportFriendshipEvent(int64_t friendPid, int32_t friendType, int32_t friendWay, int64_t sourcePid);
    void ReportTeamEvent(const std::vector<int64_t>& pidList, int64_t alterPid, int32_t actType, int64_t groupId,
                         int64_t leaderPid, int32_t teamType);
    void ReportTeamInviteEvent(int64_t toPid, int32_t inviteWay, int32_t inviteType, int64_t sourcePid);
    void ReportBattlePreLog(int32_t changeType, int32_t beforeID, int32_t afterID);
    void ReportClientStageLog(const std::string& stage, int64_t stageTime, int32_t state, int64_t pid,
                              int32_t stageLevel);
    void ReportHeroSkillOperationEvent(int32_t heroID, int32_t skillType, int32_t skillID, int32_t operationType);
    void ReportDeployHeroEvent(int32_t deployHeroID, int32_t lastHeroID);
    void ReportHeroSkinEquipEvent(int32_t heroID, int32_t skinItemID, int32_t state);
    void ReportPaymentTriggerEvent(int64_t pid, const std::string& productId, int32_t productPrice);
    void ReportPaymentCreatedEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                   const std::string& orderId);
    void ReportPaymentProcessingEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                      const std::string& orderId);
    void ReportPaymentCompletedEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                     const std::string& orderId, bool paymentResult, int32_t errorCode,
                                     const std::string& errorMessage);
    void ReportPaymentFailedEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                  const std::string& orderId, int32_t errorCode, const std::string& errorMessage);
    void ReportPaymentMissOrderEvent(int64_t pid, const std::string& orderId, int32_t productPrice);
    void ReportQrCodeSaveLog(const std::string& userId, int32_t state);
    void ReportQrCodeScanLog(const std::string& userId, int64_t bePid);
    void ReportRemarkLog(const std::string& userId, int64_t bePid, const std::string& remarkContent);
    void ReportRecommendPurchase(int32_t goodsId, int32_t goodsType, int32_t itemId, int32_t itemNum, int32_t coinNum,
                                 int32_t coinType, int32_t level, int32_t gradeScore);
    void ReportRecruitJoinLog(int64_t pid, int64_t gorupId, int32_t playerNum, const std::vector<int64_t>& playerList,
                              int32_t gameMode, int32_t gameMap, int32_t minRankScore, int64_t duration,
                              bool isQuickJoin);

    // User-property mutations: Set of the settings present in logData; SetOnce of the player.
    void ReportGameSettingSetMutation(const tolvadb::TDBProperties& logData);
    void ReportCreatePlayer();

    int64_t loginId() const { return loginId_; }
    int64_t enterGameId() const { return enterGameId_; }
    const std::optional<std::string>& pid() const { return pid_; }
    int32_t gmap() const { return gmap_; }
    int32_t matchId() const { return matchId_; }

    // A fresh agent (tests); the old one's completion handlers are unsubscribed.
    static void ResetForTests();

private:
    TolvaDBSDKAgent();

    void Report(const std::string& name);
    void FillGameSettings(bool isReset, const tolvadb::TDBProperties& logData);
    void OnInitCompleted(bool isSuccess, const std::string& message);

    tolvadb::TDBProperties param_;
    int32_t gmap_ = 0;
    int32_t matchId_ = 0;
    int64_t loginId_ = 0;
    int64_t enterGameId_ = 0;
    std::optional<std::string> pid_;
    std::vector<tolvadb::TolvaDBSDK::Token> completionTokens_;
};

std::string_view to_string(TolvaDBSDKAgent::LoginStep step);

}  // namespace zantrel
