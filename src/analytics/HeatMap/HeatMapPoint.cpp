#include "HeatMap/HeatMapPoint.h"

namespace zantrel::tolvadb {

runtime::Json HeatMapPoint::ToJson() const {
    runtime::Json json = runtime::Json::object();
    json["#location_x"] = X;
    json["#location_y"] = Y;
    json["#page_name"] = PageName;
    json["#click_path"] = NodePath;
    json["#click_text"] = NodeText;
    json["#screen_width"] = ScreenWidth;
    json["#screen_height"] = ScreenHeight;
    return json;
}

}  // namespace zantrel::tolvadb
