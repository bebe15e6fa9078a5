/*
 * Fills and blanks the four text fields of one table row. Every field is tested before use, so a
 * row whose template leaves some out still shows the others.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Network/NetworkMessageBox.h"

#include "Runtime/UI/Scripts/Utils/ConsoleFields.h"
#include "Runtime/UI/Scripts/Utils/StringUtil.h"
#include "UI/Text.h"

namespace zantrel::perfanalyzer {

// The two sizes have to be passed in this order: the total goes to TxtAllByte and the largest
// single size to TxtByte.
void NetworkMessageBox::SetInfo(const std::string& name, std::uint16_t count, float allByte, float maxByte) {
    if (TxtName) TxtName->setText(name);
    if (TxtCount) TxtCount->setText(StringUtil::ToString(count));
    if (TxtAllByte) TxtAllByte->setText(StringUtil::ToString(allByte));
    if (TxtByte) TxtByte->setText(StringUtil::ToString(maxByte));
}

// Writes empty strings instead of zeros, so an unused row cannot be mistaken for a message of size
// 0.
void NetworkMessageBox::Clear() {
    for (const auto& text : {TxtName, TxtCount, TxtAllByte, TxtByte})
        if (text) text->setText("");
}

std::string NetworkMessageBox::Name() const { return TxtName ? TxtName->text() : std::string(); }

void NetworkMessageBox::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ConsoleFields::Component(fields, "TxtName", context, TxtName);
    ConsoleFields::Component(fields, "TxtAllByte", context, TxtAllByte);
    ConsoleFields::Component(fields, "TxtByte", context, TxtByte);
    ConsoleFields::Component(fields, "TxtCount", context, TxtCount);
}

}  // namespace zantrel::perfanalyzer
