#pragma once

#include "Configuration/AppAuthItem.h"
#include "Configuration/AppPayItem.h"
#include "Json.h"

#include <vector>

namespace zantrel {

// The app's server-side configuration. Absent keys keep the defaults; a key of another type
// makes the whole reading fail.
struct AppServerConfig {
    bool EnableNPPA = false;             // "nppa_enable"
    bool EnablePrivacyProfile = false;   // "provide_user_info_enable"
    std::vector<AppAuthItem> AuthItems;  // "app_auth_item"
    std::vector<AppPayItem> PayItems;    // "app_pay_item"
};

void from_json(const runtime::Json& json, AppServerConfig& config);
void to_json(runtime::Json& json, const AppServerConfig& config);

}  // namespace zantrel
