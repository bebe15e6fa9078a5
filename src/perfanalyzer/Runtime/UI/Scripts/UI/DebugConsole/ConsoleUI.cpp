/*
 * Keeps the first non-empty name of the holder object, so later renames go unnoticed.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsoleUI.h"

#include "GameObject.h"

namespace zantrel::perfanalyzer {

const std::string& ConsoleUI::Key() {
    if (key_.empty()) {
        if (auto object = gameObject()) key_ = object->name();
    }
    return key_;
}

}  // namespace zantrel::perfanalyzer
