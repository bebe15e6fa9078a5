/*
 * Turns typed calls from the game into analytics events and user-property changes. A report method
 * clears param_, fills it with its arguments and, where needed, with state stored by earlier
 * setters, then passes an event name to Report, which checks enabled and sends. The two
 * user-property methods at the end skip Report and make the same check themselves. Init connects
 * the SDK and stamps the launch id, so it belongs before the first login step. SetUserId,
 * SetMapId, SetMatchId and SetEnterGameId must likewise run before the reports that read their
 * values.
 */
#include "TolvaDBSDKAgent.h"

#include <array>
#include <memory>
#include <utility>

#include "Debug.h"
#include "InvalidOperationError.h"
#include "PackageUtil.h"
#include "TDBEvent.h"
#include "TimeUtil.h"
#include "config/TolvaDBConfig.h"

namespace zantrel {

namespace {

using runtime::Json;
using tolvadb::TDBProperties;

// Analytics key and the game settings key that holds it, in the order the reports carry them.
constexpr std::array<std::pair<const char*, const char*>, 9> kGameSettings{{
    {"war_quality_type", "GraphicQuality"},
    {"war_frame_type", "GraphicFrame"},
    {"bgm_vol", "BGMVolume"},
    {"hall_vol", "LobbyVolume"},
    {"war_vol", "WarVolume"},
    {"sensitivity", "Sensitivity"},
    {"gun_vibrate", "GunVibrate"},
    {"superweapon_vibrate", "SuperWeaponVibrate"},
    {"upperleft_fire", "UpperLeftFire"},
}};

// Gives Instance and ResetForTests the same owning pointer. It is a function-local static, so it
// exists from the first call on, whatever the order in which other statics are built.
std::unique_ptr<TolvaDBSDKAgent>& Slot() {
    static std::unique_ptr<TolvaDBSDKAgent> instance;
    return instance;
}

// Gives the log text for an SDK enum value. When to_string yields "Unknown" the number is used
// instead, so a value 7 without a name is logged as "7".
template <class E>
std::string MemberName(E value) {
    const auto name = to_string(value);
    return name == "Unknown" ? std::to_string(static_cast<int32_t>(value)) : std::string(name);
}

// An absent text becomes JSON null, so the property is still sent. An empty but present string
// stays a string.
Json Text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

// Keeps order and duplicates. Starting from Json::array() makes an empty list go out as [] and not
// as null.
Json Int64Array(const std::vector<int64_t>& values) {
    auto array = Json::array();
    for (auto v : values) array.push_back(v);
    return array;
}

}  // namespace

TolvaDBSDKAgent::TolvaDBSDKAgent() = default;

// Creates the agent on first use. The reference stays valid until ResetForTests destroys the
// agent, so callers should not keep it across a reset.
TolvaDBSDKAgent& TolvaDBSDKAgent::Instance() {
    auto& slot = Slot();
    // The constructor is private, so std::make_unique could not call it.
    if (!slot) slot.reset(new TolvaDBSDKAgent());
    return *slot;
}

void TolvaDBSDKAgent::ResetForTests() {
    auto& slot = Slot();
    // The completion handlers capture a raw this, so they have to be unsubscribed before the agent
    // is destroyed; otherwise a late completion would call into freed memory.
    if (slot)
        for (auto token : slot->completionTokens_) tolvadb::TolvaDBSDK::RemoveOnInitCompleted(token);
    slot.reset();
}

void TolvaDBSDKAgent::Init(bool isRelease) {
    // A disabled agent leaves here without a subscription or a launch id, so enabled has to be set
    // before Init is called.
    if (!enabled) return;
    RuntimeConfigs::TolvaDBConfig settings;
    try {
        // Only InvalidOperationError is treated as a missing configuration; any other exception
        // reaches the caller.
        settings = PackageUtil::GetTolvaDBConfig();
    } catch (const runtime::InvalidOperationError&) {
        engine::Debug::LogError("[TolvaDB] 缺少当前渠道的分析配置，未初始化");
        return;
    }
    // Key and secret are chosen by the same flag and must stay a matching pair from one
    // environment.
    tolvadb::TolvaDBConfig config(isRelease ? settings.releaseAccessKey : settings.devAccessKey,
                                  isRelease ? settings.releaseAccessKeySecret : settings.devAccessKeySecret, "");
    config.endPoint = settings.endpoint;
    config.channel = kChannel;
    config.clientVersion = PackageUtil::showPackageVersion();
    if (!settings.abTestEndpoint.empty()) config.SetABTestEndPoint(settings.abTestEndpoint);
    // Subscribed before Initialize, so a completion raised during that call is not missed. The
    // token is kept because the lambda captures this and must be removed before the agent goes
    // away.
    completionTokens_.push_back(tolvadb::TolvaDBSDK::AddOnInitCompleted(
        [this](bool isSuccess, const std::string& message) { OnInitCompleted(isSuccess, message); }));
    tolvadb::TolvaDBSDK::Initialize(config);
    // ReportLoginLog sends this value with each step, which ties the steps of one launch together.
    // Steps reported before this line carry the previous value, 0 on a fresh agent.
    loginId_ = TimeUtil::GetSecond();
}

// Runs when the SDK signals completion, so enabled is tested again with its value at that moment.
// It only logs and changes no state.
void TolvaDBSDKAgent::OnInitCompleted(bool isSuccess, const std::string&) {
    if (enabled && isSuccess) engine::Debug::Log("[TolvaDB] 初始化成功");
}

// Removes the newest subscription, so two Inits need two calls to drop both handlers. The call has
// to come while enabled is still true, or it does nothing. The launch id, user id, map and match
// values are kept.
void TolvaDBSDKAgent::Dispose() {
    if (!enabled) return;
    param_.clear();
    if (!completionTokens_.empty()) {
        tolvadb::TolvaDBSDK::RemoveOnInitCompleted(completionTokens_.back());
        completionTokens_.pop_back();
    }
}

std::string TolvaDBSDKAgent::GetDeviceId() const { return tolvadb::TolvaDBSDK::GetDeviceId(); }

void TolvaDBSDKAgent::SetOpenId(const std::string& openId) { tolvadb::TolvaDBSDK::SetOpenId(openId); }

// Also stores the id in pid_, which several reports send as "pid". A call made while disabled
// stores nothing, and those reports then carry the earlier id, or null if there was none.
void TolvaDBSDKAgent::SetUserId(const std::string& id) {
    if (!enabled) return;
    engine::Debug::Log("[TolvaDB] 设置用户 ID： " + id);
    tolvadb::TolvaDBSDK::SetUserId(id);
    pid_ = id;
}

void TolvaDBSDKAgent::SetReportStatus(tolvadb::TolvaDBReportStatus status) {
    if (!enabled) return;
    engine::Debug::Log("[TolvaDB] 设置 Report 状态： " + MemberName(status));
    tolvadb::TolvaDBSDK::SetSDKStatus(status);
}

void TolvaDBSDKAgent::SetSendType(tolvadb::TolvaDBReportType type) {
    if (!enabled) return;
    engine::Debug::Log("[TolvaDB] 设置 Send 类型： " + MemberName(type));
    tolvadb::TolvaDBSDK::SetSDKSendType(type);
}

// Stamps a new game-entry attempt with the current second. It does not look at enabled, so the id
// is up to date even if reporting is switched on later.
void TolvaDBSDKAgent::SetEnterGameId() { enterGameId_ = TimeUtil::GetSecond(); }

void TolvaDBSDKAgent::Flush() {
    if (!enabled) return;
    tolvadb::TolvaDBSDK::Flush();
}

// The common exit of the event reports. The caller must have refilled param_ first, since its
// whole content is sent. With the gate here, a report made while disabled still rewrites param_
// but sends nothing.
void TolvaDBSDKAgent::Report(const std::string& name) {
    if (!enabled) return;
    tolvadb::TDBEvent::ReportEvent(name, param_);
}

// The clear is what makes this event go out without properties; without it the values of the
// previous report would be attached.
void TolvaDBSDKAgent::ReportAttributionLogin() {
    param_.clear();
    Report(kAttributionLoginEvent);
}

void TolvaDBSDKAgent::ReportADClickEvent(const std::string& adPosition, int32_t adStatus) {
    param_.clear();
    param_["ad_position"] = adPosition;
    param_["ad_status"] = adStatus;
    Report("ads_click");
}

// The pid argument is sent as a number and is independent of the stored pid_, which other reports
// send as text under the same key.
void TolvaDBSDKAgent::ReportButtonClickEvent(const std::string& buttonType, const std::string& buttonId, int64_t pid) {
    param_.clear();
    param_["button_type"] = buttonType;
    param_["button_id"] = buttonId;
    param_["pid"] = pid;
    Report("button_click");
}

// trackId goes out as decimal text under "trace_id", so 42 becomes "42", while the two player ids
// stay numbers.
void TolvaDBSDKAgent::ReportShareLog(int64_t trackId, int32_t state, int64_t bePid, int32_t playerNum, int64_t pid,
                                     int32_t gameMode, int32_t position) {
    param_.clear();
    param_["trace_id"] = std::to_string(trackId);
    param_["share_stat"] = state;
    param_["shared_pid"] = bePid;
    param_["share_player_num"] = playerNum;
    param_["pid"] = pid;
    param_["mode"] = gameMode;
    param_["share_position"] = position;
    Report("share_log");
}

// stepId is sent as its enum number, so WXLogin goes out as 11; renumbering the enum would change
// the meaning of the reported ids. stepName is the caller's own text and is not checked against
// stepId.
void TolvaDBSDKAgent::ReportLoginLog(const std::string& stepName, LoginStep stepId) {
    param_.clear();
    param_["login_id"] = loginId_;
    param_["step_id"] = static_cast<int32_t>(stepId);
    param_["step_name"] = stepName;
    Report("login_client");
}

// Combines the step with stored state. Call SetEnterGameId once per attempt beforehand: all steps
// up to the next call share that id. Map and match are 0 until their setters have run.
void TolvaDBSDKAgent::ReportEnterGameLog(const std::string& stepName, int32_t stepId) {
    param_.clear();
    param_["enter_game_id"] = enterGameId_;
    param_["enter_game_step_id"] = stepId;
    param_["enter_game_step_name"] = stepName;
    param_["pid"] = Text(pid_);
    param_["gmap"] = gmap_;
    param_["match_id"] = matchId_;
    Report("enter_game");
}

// The map comes from the argument, under "map_type"; the stored gmap_ is not used here.
void TolvaDBSDKAgent::ReportEnter1V1WarLog(const std::string& warId, int64_t opponentPid, int32_t mapId,
                                           int32_t gunId) {
    param_.clear();
    param_["war_id"] = warId;
    param_["opponent_pid"] = opponentPid;
    param_["map_type"] = mapId;
    param_["gun_type"] = gunId;
    Report("mode_1v1");
}

// Fills param_ with the reset flag and all nine settings, so both setting events have the same ten
// properties. With logData holding only "BGMVolume" = 30, bgm_vol is 30 and the other eight
// settings are -1. Keys of logData outside kGameSettings are ignored.
void TolvaDBSDKAgent::FillGameSettings(bool isReset, const TDBProperties& logData) {
    param_.clear();
    param_["is_reset"] = isReset ? 1 : 0;
    for (const auto& [analyticsKey, gameKey] : kGameSettings) {
        const auto it = logData.find(gameKey);
        // Only a missing key becomes -1; a key that is present with a null value is passed on as
        // null.
        param_[analyticsKey] = it != logData.end() ? it->second : Json(-1);
    }
}

void TolvaDBSDKAgent::ReportGameSettingResultLog(bool isReset, const TDBProperties& logData) {
    FillGameSettings(isReset, logData);
    Report("game_setting_result");
}

// Has the same properties as ReportGameSettingResultLog; only the event name tells the two apart.
void TolvaDBSDKAgent::ReportGameSettingAlterLog(bool isReset, const TDBProperties& logData) {
    FillGameSettings(isReset, logData);
    Report("game_setting_alter");
}

// The pid comes from SetUserId and is null until that has run. ReportEnterRoom and ReportWarEnd
// work the same way.
void TolvaDBSDKAgent::ReportDiyCustomLayout() {
    param_.clear();
    param_["pid"] = Text(pid_);
    Report("diy_layout");
}

void TolvaDBSDKAgent::ReportEnterRoom() {
    param_.clear();
    param_["pid"] = Text(pid_);
    Report("enter_room");
}

void TolvaDBSDKAgent::ReportWarEnd() {
    param_.clear();
    param_["pid"] = Text(pid_);
    Report("war_end");
}

// The event name is sent exactly as spelled here, with capitals, unlike the lower-case names of
// the other events.
void TolvaDBSDKAgent::ReportQuestShow(int32_t level, int32_t rankScore) {
    param_.clear();
    param_["level"] = level;
    param_["rank_score"] = rankScore;
    Report("QuestShow");
}

// Both player ids are sent as text, unlike ReportFriendshipEvent, which sends its ids as numbers.
void TolvaDBSDKAgent::ReportChatEvent(int64_t fromPID, int64_t toPID) {
    param_.clear();
    param_["from_pid"] = std::to_string(fromPID);
    param_["to_pid"] = std::to_string(toPID);
    Report("chat");
}

// The two flags go out as JSON booleans, not as the 1 or 0 used by reports such as
// ReportRecruitJoinLog. sourcePid is sent as "pid".
void TolvaDBSDKAgent::ReportReportEvent(int64_t reportPid, bool isReportNick, bool isReportPic, int64_t sourcePid) {
    param_.clear();
    param_["report_pid"] = reportPid;
    param_["report_nick"] = isReportNick;
    param_["report_pic"] = isReportPic;
    param_["pid"] = sourcePid;
    Report("report");
}

void TolvaDBSDKAgent::ReportFriendshipEvent(int64_t friendPid, int32_t friendType, int32_t friendWay,
                                            int64_t sourcePid) {
    param_.clear();
    param_["friend_pid"] = friendPid;
    param_["friend_type"] = friendType;
    param_["friend_way"] = friendWay;
    param_["pid"] = sourcePid;
    Report("friendship");
}

// pidList is sent as a JSON array in the caller's order, and as an empty array when there are no
// members.
void TolvaDBSDKAgent::ReportTeamEvent(const std::vector<int64_t>& pidList, int64_t alterPid, int32_t actType,
                                      int64_t groupId, int64_t leaderPid, int32_t teamType) {
    param_.clear();
    param_["pid_list"] = Int64Array(pidList);
    param_["alter_pid"] = alterPid;
    param_["team_act_type"] = actType;
    param_["group_id"] = groupId;
    param_["leader_pid"] = leaderPid;
    param_["team_type"] = teamType;
    Report("team");
}

void TolvaDBSDKAgent::ReportTeamInviteEvent(int64_t toPid, int32_t inviteWay, int32_t inviteType, int64_t sourcePid) {
    param_.clear();
    param_["to_pid"] = toPid;
    param_["invite_way"] = inviteWay;
    param_["invite_type"] = inviteType;
    param_["pid"] = sourcePid;
    Report("team_invite");
}

// The ids before and after the change are sent as given, even when they are equal.
void TolvaDBSDKAgent::ReportBattlePreLog(int32_t changeType, int32_t beforeID, int32_t afterID) {
    param_.clear();
    param_["change_type"] = changeType;
    param_["before"] = beforeID;
    param_["after"] = afterID;
    Report("battle_pre_log");
}

void TolvaDBSDKAgent::ReportClientStageLog(const std::string& stage, int64_t stageTime, int32_t state, int64_t pid,
                                           int32_t stageLevel) {
    param_.clear();
    param_["pid"] = pid;
    param_["stage"] = stage;
    param_["stage_time"] = stageTime;
    param_["state"] = state;
    param_["stage_level"] = stageLevel;
    Report("client_stage_log");
}

void TolvaDBSDKAgent::ReportHeroSkillOperationEvent(int32_t heroID, int32_t skillType, int32_t skillID,
                                                    int32_t operationType) {
    param_.clear();
    param_["hero_id"] = heroID;
    param_["skill_type"] = skillType;
    param_["skill_id"] = skillID;
    param_["skill_op_type"] = operationType;
    Report("hero_skill");
}

void TolvaDBSDKAgent::ReportDeployHeroEvent(int32_t deployHeroID, int32_t lastHeroID) {
    param_.clear();
    param_["hero_id"] = deployHeroID;
    param_["last_hero_id"] = lastHeroID;
    Report("hero_deploy");
}

void TolvaDBSDKAgent::ReportHeroSkinEquipEvent(int32_t heroID, int32_t skinItemID, int32_t state) {
    param_.clear();
    param_["hero_id"] = heroID;
    param_["skin_item_id"] = skinItemID;
    param_["equip_stat"] = state;
    Report("hero_skin_equip");
}

// Has no order id parameter; the created, processing, completed, failed and missed-order reports
// carry one, which links them to each other.
void TolvaDBSDKAgent::ReportPaymentTriggerEvent(int64_t pid, const std::string& productId, int32_t productPrice) {
    param_.clear();
    param_["pid"] = pid;
    param_["product_id"] = productId;
    param_["product_price"] = productPrice;
    Report("payment_trigger");
}

void TolvaDBSDKAgent::ReportPaymentCreatedEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                                const std::string& orderId) {
    param_.clear();
    param_["pid"] = pid;
    param_["product_id"] = productId;
    param_["product_price"] = productPrice;
    param_["order_id"] = orderId;
    Report("payment_created");
}

void TolvaDBSDKAgent::ReportPaymentProcessingEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                                   const std::string& orderId) {
    param_.clear();
    param_["pid"] = pid;
    param_["product_id"] = productId;
    param_["product_price"] = productPrice;
    param_["order_id"] = orderId;
    Report("payment_processing");
}

// The outcome is sent as "result", 1 or 0. The error code and message are included in both cases,
// so a successful payment carries whatever the caller passes for them.
void TolvaDBSDKAgent::ReportPaymentCompletedEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                                  const std::string& orderId, bool paymentResult, int32_t errorCode,
                                                  const std::string& errorMessage) {
    param_.clear();
    param_["pid"] = pid;
    param_["product_id"] = productId;
    param_["product_price"] = productPrice;
    param_["order_id"] = orderId;
    param_["result"] = paymentResult ? 1 : 0;
    param_["error_code"] = errorCode;
    param_["error_message"] = errorMessage;
    Report("payment_completed");
}

// Uses the same properties as ReportPaymentCompletedEvent with "result" fixed at 0, so the two
// events can be read alike.
void TolvaDBSDKAgent::ReportPaymentFailedEvent(int64_t pid, const std::string& productId, int32_t productPrice,
                                               const std::string& orderId, int32_t errorCode,
                                               const std::string& errorMessage) {
    param_.clear();
    param_["pid"] = pid;
    param_["product_id"] = productId;
    param_["product_price"] = productPrice;
    param_["order_id"] = orderId;
    param_["result"] = 0;
    param_["error_code"] = errorCode;
    param_["error_message"] = errorMessage;
    Report("payment_failed");
}

// Carries no product id, only the order id and price; BaseIAPSDK's missed-order callbacks supply
// just these two.
void TolvaDBSDKAgent::ReportPaymentMissOrderEvent(int64_t pid, const std::string& orderId, int32_t productPrice) {
    param_.clear();
    param_["pid"] = pid;
    param_["order_id"] = orderId;
    param_["product_price"] = productPrice;
    Report("payment_miss_order");
}

// The user id comes from the caller, not from pid_, and is sent under "#user_id", where the # is
// part of the key. The next two reports do the same.
void TolvaDBSDKAgent::ReportQrCodeSaveLog(const std::string& userId, int32_t state) {
    param_.clear();
    param_["#user_id"] = userId;
    param_["qrcode_save_stat"] = state;
    Report("qrcode_save");
}

void TolvaDBSDKAgent::ReportQrCodeScanLog(const std::string& userId, int64_t bePid) {
    param_.clear();
    param_["#user_id"] = userId;
    param_["be_pid"] = bePid;
    Report("qrcode_scan");
}

void TolvaDBSDKAgent::ReportRemarkLog(const std::string& userId, int64_t bePid, const std::string& remarkContent) {
    param_.clear();
    param_["#user_id"] = userId;
    param_["be_pid"] = bePid;
    param_["remark_content"] = remarkContent;
    Report("remark");
}

void TolvaDBSDKAgent::ReportRecommendPurchase(int32_t goodsId, int32_t goodsType, int32_t itemId, int32_t itemNum,
                                              int32_t coinNum, int32_t coinType, int32_t level, int32_t gradeScore) {
    param_.clear();
    param_["goods_id"] = goodsId;
    param_["goods_type"] = goodsType;
    param_["item_id"] = itemId;
    param_["item_num"] = itemNum;
    param_["coin_num"] = coinNum;
    param_["coin_type"] = coinType;
    param_["level"] = level;
    param_["grade_score"] = gradeScore;
    Report("recommend_purchase");
}

// The group id is sent as "recruit_id" and the mode as "gmod", whereas ReportShareLog uses "mode"
// for its game mode.
void TolvaDBSDKAgent::ReportRecruitJoinLog(int64_t pid, int64_t gorupId, int32_t playerNum,
                                           const std::vector<int64_t>& playerList, int32_t gameMode, int32_t gameMap,
                                           int32_t minRankScore, int64_t duration, bool isQuickJoin) {
    param_.clear();
    param_["pid"] = pid;
    param_["recruit_id"] = gorupId;
    param_["player_num"] = playerNum;
    param_["player_list"] = Int64Array(playerList);
    param_["gmod"] = gameMode;
    param_["gmap"] = gameMap;
    param_["min_grade"] = minRankScore;
    param_["recruit_duration"] = duration;
    param_["is_quick_join"] = isQuickJoin ? 1 : 0;
    Report("recruit_join");
}

// Unlike FillGameSettings, this leaves out missing and null settings instead of sending -1, so a
// placeholder is never written into the user's properties. With "BGMVolume" = 30 and "Sensitivity"
// = null, only bgm_vol is sent.
void TolvaDBSDKAgent::ReportGameSettingSetMutation(const TDBProperties& logData) {
    param_.clear();
    for (const auto& [analyticsKey, gameKey] : kGameSettings) {
        const auto it = logData.find(gameKey);
        if (it != logData.end() && !it->second.is_null()) param_[analyticsKey] = it->second;
    }
    // This is a user-property change and not an event, so it does not pass through Report and
    // needs its own check of enabled.
    if (enabled) tolvadb::TDBEvent::ReportSetUser(&param_);
}

// Needs SetUserId to have run first, or "pid" is null. The creation time is the moment of this
// call, not a value supplied by the caller.
void TolvaDBSDKAgent::ReportCreatePlayer() {
    param_.clear();
    param_["pid"] = Text(pid_);
    param_["create_player_time"] = TimeUtil::GetUtcNowSeconds();
    if (enabled) tolvadb::TDBEvent::ReportSetOnceUser(&param_);
}

// Returns views of string literals, which stay valid for the whole run.
std::string_view to_string(TolvaDBSDKAgent::LoginStep step) {
    using S = TolvaDBSDKAgent::LoginStep;
    // Without a default case, a compiler can warn when a new step is not handled here. A number
    // outside the enum, such as 31 after a cast, drops out of the switch and gives "Unknown".
    switch (step) {
        case S::InitData:
            return "InitData";
        case S::CreateInstance:
            return "CreateInstance";
        case S::StageManager:
            return "StageManager";
        case S::InitPerfanalyzer:
            return "InitPerfanalyzer";
        case S::ResetPerfanalyzer:
            return "ResetPerfanalyzer";
        case S::InitTolvaSDK:
            return "InitTolvaSDK";
        case S::InitGameLaunchInfo:
            return "InitGameLaunchInfo";
        case S::LoadMain:
            return "LoadMain";
        case S::InitTencentAwsSDK:
            return "InitTencentAwsSDK";
        case S::InitUIViewManager:
            return "InitUIViewManager";
        case S::WXLogin:
            return "WXLogin";
        case S::ConnectGameInfo:
            return "ConnectGameInfo";
        case S::LoginPerformLoginInfo:
            return "LoginPerformLoginInfo";
        case S::ConnectGameServerURL:
            return "ConnectGameServerURL";
        case S::LoginSuccess:
            return "LoginSuccess";
        case S::ReLogin:
            return "ReLogin";
        case S::LoginFailed:
            return "LoginFailed";
        case S::LoadABBaseInfo:
            return "LoadABBaseInfo";
        case S::LoadABDiffInfo:
            return "LoadABDiffInfo";
        case S::LoadAOTDll:
            return "LoadAOTDll";
        case S::LoadHotDll:
            return "LoadHotDll";
        case S::DownAssetLocalSave:
            return "DownAssetLocalSave";
        case S::DownBaseAsset:
            return "DownBaseAsset";
        case S::SuperAccountLogin:
            return "SuperAccountLogin";
        case S::DeleteLocalFile:
            return "DeleteLocalFile";
        case S::TolvaAccountLogin:
            return "TolvaAccountLogin";
        case S::AccountLogin:
            return "AccountLogin";
        case S::GetServerList:
            return "GetServerList";
        case S::InitTolvaIAPSDK:
            return "InitTolvaIAPSDK";
        case S::InitTolvaCompliance:
            return "InitTolvaCompliance";
    }
    return "Unknown";
}

}  // namespace zantrel
