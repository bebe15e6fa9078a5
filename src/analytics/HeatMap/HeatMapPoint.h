#pragma once

#include <cstdint>
#include <string>

#include "Json.h"

namespace zantrel::tolvadb {

// The properties of one reported tap, event "#page_btn_clicks". Coordinates are screen pixels
// from the bottom-left corner.
struct HeatMapPoint {
    static constexpr const char* kEventName = "#page_btn_clicks";

    const std::string Name = kEventName;
    int32_t X = 0;
    int32_t Y = 0;
    std::string PageName;
    std::string NodePath;
    std::string NodeText;
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;

    // The seven properties by their keys, in this order: "#location_x", "#location_y",
    // "#page_name", "#click_path", "#click_text", "#screen_width", "#screen_height".
    runtime::Json ToJson() const;
};

}  // namespace zantrel::tolvadb
