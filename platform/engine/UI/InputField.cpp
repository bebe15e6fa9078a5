#include "UI/InputField.h"
#include "SceneRevision.h"

#include <string_view>

#include "Content/TemplateContext.h"
#include "Input/Input.h"
#include "Input/InputSystem.h"
#include "UI/UiJson.h"
#include "Utf.h"

namespace engine {

namespace {

bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

template <class E>
std::optional<E> ByName(std::string_view name, std::initializer_list<std::pair<std::string_view, E>> table) {
    for (const auto& [n, v] : table) {
        if (runtime::EqualsIgnoreCaseAscii(n, name)) return v;
    }
    return std::nullopt;
}

}  // namespace

void InputField::OnEnable() {
    Selectable::OnEnable();
    ForceLabelUpdate();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

bool InputField::Accepts(const std::string& current, char32_t c) const {
    if (c == U'\n') return lineType_ == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F) return false;
    switch (characterValidation_) {
        case CharacterValidation::None:
            return true;
        case CharacterValidation::Integer:
            return IsDigit(c) || (c == U'-' && current.empty());
        case CharacterValidation::Decimal:
            if (IsDigit(c)) return true;
            if (c == U'-') return current.empty();
            if (c == U'.' || c == U',')
                return current.find('.') == std::string::npos && current.find(',') == std::string::npos;
            return false;
        case CharacterValidation::Alphanumeric:
            return IsAsciiLetter(c) || IsDigit(c);
        case CharacterValidation::Name:
            if (c == U' ') return !current.empty() && current.back() != ' ';
            if (c == U'\'' || c == U'-') return !current.empty() && current.back() != '\'' && current.back() != '-';
            return IsAsciiLetter(c) || (c >= 0x80 && !runtime::IsWhiteSpace(c));
        case CharacterValidation::EmailAddress: {
            if (IsAsciiLetter(c) || IsDigit(c)) return true;
            if (c == U'@') return !current.empty() && current.find('@') == std::string::npos;
            if (c == U'.') return !current.empty() && current.back() != '.' && current.back() != '@';
            static constexpr std::u32string_view kAllowed = U"!#$%&'*+-/=?^_`{|}~";
            return kAllowed.find(c) != std::u32string_view::npos;
        }
    }
    return true;
}

std::string InputField::Limit(std::string value) const {
    if (characterLimit_ > 0 && runtime::Utf16Length(value) > static_cast<std::size_t>(characterLimit_)) {
        return runtime::Utf16Substring(value, 0, static_cast<std::size_t>(characterLimit_));
    }
    return value;
}

std::string InputField::Validate(std::string_view value) const {
    std::string out;
    std::size_t pos = 0;
    while (pos < value.size()) {
        std::size_t used = 0;
        char32_t c = runtime::DecodeUtf8(value, pos, &used);
        pos += used ? used : 1;
        if (c == U'\n' && lineType_ != LineType::MultiLineNewline) continue;
        if (characterValidation_ == CharacterValidation::None ? (c >= 0x20 || c == U'\n' || c == U'\t')
                                                              : Accepts(out, c)) {
            runtime::AppendUtf8(out, c);
        }
    }
    return out;
}

void InputField::Assign(std::string value, bool notify) {
    value = Limit(Validate(value));
    if (value == text_) return;
    SceneRevision::Bump();
    text_ = std::move(value);
    ForceLabelUpdate();
    if (notify) onValueChanged_.Invoke(text_);
}

void InputField::setText(std::string value) { Assign(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Assign(std::move(value), false); }

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    Assign(text_, true);
}

void InputField::SetToCustom() {
    if (contentType_ != ContentType::Custom) SceneRevision::Bump();
    contentType_ = ContentType::Custom;
}

void InputField::setContentType(ContentType type) {
    if (contentType_ != type) SceneRevision::Bump();
    contentType_ = type;
    SceneRevision::Bump();  // the content type sets the input and line types
    switch (type) {
        case ContentType::Standard:
            inputType_ = InputType::Standard;
            keyboardType_ = KeyboardType::Default;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Autocorrected:
            inputType_ = InputType::AutoCorrect;
            keyboardType_ = KeyboardType::Default;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::IntegerNumber:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            keyboardType_ = KeyboardType::NumberPad;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            keyboardType_ = KeyboardType::NumbersAndPunctuation;
            characterValidation_ = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            keyboardType_ = KeyboardType::ASCIICapable;
            characterValidation_ = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            keyboardType_ = KeyboardType::Default;
            characterValidation_ = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            keyboardType_ = KeyboardType::EmailAddress;
            characterValidation_ = CharacterValidation::EmailAddress;
            break;
        case ContentType::Password:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Password;
            keyboardType_ = KeyboardType::Default;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Pin:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Password;
            keyboardType_ = KeyboardType::NumberPad;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::Custom:
            break;
    }
    ForceLabelUpdate();
}

void InputField::setInputType(InputType type) {
    if (inputType_ != type) SceneRevision::Bump();
    inputType_ = type;
    SetToCustom();
    ForceLabelUpdate();
}

void InputField::setKeyboardType(KeyboardType type) {
    keyboardType_ = type;
    SetToCustom();
}

void InputField::setCharacterValidation(CharacterValidation v) {
    characterValidation_ = v;
    SetToCustom();
}

void InputField::setLineType(LineType type) {
    lineType_ = type;
    if (contentType_ != ContentType::Standard && contentType_ != ContentType::Autocorrected) SetToCustom();
}

void InputField::setAsteriskChar(char32_t c) {
    if (asteriskChar_ != c) SceneRevision::Bump();
    asteriskChar_ = c;
    ForceLabelUpdate();
}

void InputField::setTextComponent(const std::shared_ptr<Text>& t) {
    SceneRevision::Bump();
    textComponent_ = t;
    ForceLabelUpdate();
}

void InputField::setPlaceholder(const std::shared_ptr<Graphic>& g) {
    SceneRevision::Bump();
    placeholder_ = g;
    ForceLabelUpdate();
}

std::string InputField::displayText() const {
    if (!isPassword()) return text_;
    std::string out;
    std::size_t n = runtime::CodePointCount(text_);
    for (std::size_t i = 0; i < n; ++i) runtime::AppendUtf8(out, asteriskChar_);
    return out;
}

void InputField::ForceLabelUpdate() {
    if (auto t = textComponent_.lock()) t->setText(displayText());
    if (auto p = placeholder_.lock()) p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || focused_) return;
    focused_ = true;
    SceneRevision::Bump();
    wasCanceled_ = false;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    SceneRevision::Bump();
    onEndEdit_.Invoke(text_);
}

void InputField::ProcessText(std::u32string_view characters) {
    for (char32_t c : characters) {
        if (!focused_) return;
        if (c == U'\r' || (c == U'\n' && lineType_ != LineType::MultiLineNewline)) {
            onSubmit_.Invoke(text_);
            DeactivateInputField();
            return;
        }
        if (readOnly_) continue;
        if (c == U'\b') {
            if (text_.empty()) continue;
            std::size_t cut = text_.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
            Assign(text_.substr(0, cut), true);
            continue;
        }
        if (!Accepts(text_, c)) continue;
        std::string next = text_;
        runtime::AppendUtf8(next, c);
        if (characterLimit_ > 0 && runtime::Utf16Length(next) > static_cast<std::size_t>(characterLimit_)) continue;
        Assign(std::move(next), true);
    }
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    ProcessText(InputSystem::textThisFrame());
    if (focused_ && Input::GetKeyDown(Key::Escape)) {
        wasCanceled_ = true;
        DeactivateInputField();
    }
    e.Use();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    onSelect_.Invoke(text_);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
    onDeselect_.Invoke(text_);
}

void InputField::Deserialize(const runtime::Json& f, TemplateContext& context) {
    Selectable::Deserialize(f, context);
    UiJson::Read(f, "characterLimit", characterLimit_);
    ContentType ct = contentType_;
    UiJson::ReadEnum(f, "contentType", ct, [](std::string_view n) {
        return ByName<ContentType>(n, {{"Standard", ContentType::Standard},
                                       {"Autocorrected", ContentType::Autocorrected},
                                       {"IntegerNumber", ContentType::IntegerNumber},
                                       {"DecimalNumber", ContentType::DecimalNumber},
                                       {"Alphanumeric", ContentType::Alphanumeric},
                                       {"Name", ContentType::Name},
                                       {"EmailAddress", ContentType::EmailAddress},
                                       {"Password", ContentType::Password},
                                       {"Pin", ContentType::Pin},
                                       {"Custom", ContentType::Custom}});
    });
    UiJson::ReadEnum(f, "lineType", lineType_, [](std::string_view n) {
        return ByName<LineType>(n, {{"SingleLine", LineType::SingleLine},
                                    {"MultiLineSubmit", LineType::MultiLineSubmit},
                                    {"MultiLineNewline", LineType::MultiLineNewline}});
    });
    setContentType(ct);
    UiJson::ReadEnum(f, "inputType", inputType_, [](std::string_view n) {
        return ByName<InputType>(n, {{"Standard", InputType::Standard},
                                     {"AutoCorrect", InputType::AutoCorrect},
                                     {"Password", InputType::Password}});
    });
    UiJson::ReadEnum(f, "keyboardType", keyboardType_, [](std::string_view n) {
        return ByName<KeyboardType>(n, {{"Default", KeyboardType::Default},
                                        {"ASCIICapable", KeyboardType::ASCIICapable},
                                        {"NumbersAndPunctuation", KeyboardType::NumbersAndPunctuation},
                                        {"URL", KeyboardType::URL},
                                        {"NumberPad", KeyboardType::NumberPad},
                                        {"PhonePad", KeyboardType::PhonePad},
                                        {"NamePhonePad", KeyboardType::NamePhonePad},
                                        {"EmailAddress", KeyboardType::EmailAddress},
                                        {"Social", KeyboardType::Social},
                                        {"Search", KeyboardType::Search}});
    });
    UiJson::ReadEnum(f, "characterValidation", characterValidation_, [](std::string_view n) {
        return ByName<CharacterValidation>(n, {{"None", CharacterValidation::None},
                                               {"Integer", CharacterValidation::Integer},
                                               {"Decimal", CharacterValidation::Decimal},
                                               {"Alphanumeric", CharacterValidation::Alphanumeric},
                                               {"Name", CharacterValidation::Name},
                                               {"EmailAddress", CharacterValidation::EmailAddress}});
    });
    std::string asterisk;
    UiJson::Read(f, "asteriskChar", asterisk);
    if (!asterisk.empty()) {
        std::size_t used = 0;
        asteriskChar_ = runtime::DecodeUtf8(asterisk, 0, &used);
    }
    UiJson::Read(f, "readOnly", readOnly_);
    if (const auto* ref = UiJson::Member(f, "textComponent")) textComponent_ = context.ComponentRef<Text>(*ref);
    if (const auto* ref = UiJson::Member(f, "placeholder"))
        placeholder_ = std::dynamic_pointer_cast<Graphic>(context.ComponentRef(*ref));
    auto events = [&](const char* key, UIEvent<std::string>& ev) {
        if (f.is_object() && f.contains(key)) ev.SetPersistentCalls(PersistentCall::ListFromJson(f[key], context));
    };
    events("onValueChanged", onValueChanged_);
    events("onEndEdit", onEndEdit_);
    events("onSubmit", onSubmit_);
    events("onSelect", onSelect_);
    events("onDeselect", onDeselect_);
    std::string initial = text_;
    UiJson::Read(f, "text", initial);
    Assign(initial, false);
    ForceLabelUpdate();
}

}  // namespace engine
