#pragma once

#include <string>

#include "Color.h"
#include "Rect.h"
#include "UI/TextAnchor.h"

namespace engine {

// One control drawn by an OnGUI pass, as the recording keeps it. rect is in GUI coordinates
// (top-left origin, y down) on the screen; visible says whether any of it lies inside the
// clipping of its groups and scroll views.
struct GuiRecord {
    enum class Kind { Box, Label, Button, TextField, Toggle, Texture, ScrollView };

    Kind kind = Kind::Label;
    Rect rect;
    std::string text;
    bool enabled = true;
    bool visible = true;
    bool on = false;        // toggles
    bool focused = false;   // text fields holding keyboard focus
    bool password = false;  // text shown masked
    int controlId = 0;
    std::string controlName;  // GUI::SetNextControlName
    int fontSize = 14;
    bool bold = false;
    bool wordWrap = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor;
    Color background = Color::clear();  // first pixel of the style's background, clear without one
};

}  // namespace engine
