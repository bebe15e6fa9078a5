/*
 * Defines the result record of the carrier one-tap login and the codes it can carry. from_json
 * fills the record, and MoblieCarrierHelper then compares ResultCode with the Code constants to
 * decide whether a login is finished.
 */
#pragma once

#include "Json.h"

#include <string>

namespace zantrel {

// The carrier one-tap kit's answer: "code", "msg", "token"; every other key goes to ExtraData.
class MoblieCarrierAuthResult {
public:
    // Codes are kept as text and compared whole. Those without a branch of their own in
    // HandleMoblieCarrierResult, such as 600004 or 600008, take its general failure path.
    struct Code {
        static constexpr const char* AuthSuccess = "600000";
        static constexpr const char* ShowLoginPageSuccess = "600001";
        static constexpr const char* ShowLoginPageFail = "600002";
        static constexpr const char* UnknownMoblieCarrierInfo = "600004";
        static constexpr const char* UnknownCarrierSimCard = "600007";
        static constexpr const char* NotEnableCarrierNetwork = "600008";
        static constexpr const char* UnknownMoblieCarrier = "600009";
        static constexpr const char* AuthFail = "600011";
        static constexpr const char* UICancelLoginPage = "700000";
        static constexpr const char* UIClickSwitchOtherLogin = "700001";
        static constexpr const char* UIClickLoginButton = "700002";
        static constexpr const char* UIClickPrivacyCheckbox = "700003";
        static constexpr const char* UIClickPrivacyText = "700004";
        static constexpr const char* UIClickLoginButtonWithShowAlert = "700006";
        static constexpr const char* UIClosePrivacyAlert = "700007";
        static constexpr const char* UIClickPrivacyAlertAgreeButton = "700008";
        static constexpr const char* UIClickPrivacyAlertContentText = "700009";
        static constexpr const char* UIClickLoginPageCloseButton = "700010";
        static constexpr const char* UICancelLoginPage2 = "700011";
        static constexpr const char* UILoginPageClosed = "700020";
    };

    std::string ResultCode;              // "code"
    // This default survives when "msg" is absent or null, whereas a null "code" or "token" becomes
    // empty.
    std::string ResultMsg = "未知错误";  // "msg"
    std::string Token;                   // "token"
    // Starts as an object, so it takes keys directly and dumps as an empty object when nothing
    // extra came.
    runtime::Json ExtraData = runtime::Json::object();
};

void from_json(const runtime::Json& json, MoblieCarrierAuthResult& result);

}  // namespace zantrel
