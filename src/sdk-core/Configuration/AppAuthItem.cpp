#include "Configuration/AppAuthItem.h"

#include "Configuration/JsonMember.h"

namespace zantrel {

void from_json(const runtime::Json& json, AppAuthItem& item) {
    json_member::RequireObject(json, "app_auth_item");
    json_member::Read(json, "category", item.Category);
    json_member::Read(json, "enable", item.Enable);
    json_member::Read(json, "minigame_union_enable", item.EnableMiniGameSync);
}

void to_json(runtime::Json& json, const AppAuthItem& item) {
    json = runtime::Json{
        {"category", item.Category}, {"enable", item.Enable}, {"minigame_union_enable", item.EnableMiniGameSync}};
}

}  // namespace zantrel
