#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "UI/Graphic.h"
#include "UI/IPointerClickHandler.h"
#include "UI/IUpdateSelectedHandler.h"
#include "UI/Selectable.h"
#include "UI/Text.h"
#include "UI/UIEvent.h"

namespace engine {

// A one-line (or multi-line) text field. Selecting it (a press on it) focuses it when
// interactable; while focused, the characters typed each frame (the input step's text stream)
// are added at the end: '\b' deletes the last character, Enter ('\n') submits a single-line field
// (onSubmit, then it loses focus and onEndEdit runs) or adds a line in a MultiLineNewline field,
// Escape ends editing without submitting. Characters the content type does not accept are
// dropped, and the text never grows beyond characterLimit (C# string length, UTF-16 units;
// 0: no limit). The text component shows the text (an asterisk per character for passwords);
// the placeholder is enabled only while the text is empty. Changes run onValueChanged.
// Template fields: text, characterLimit, contentType, lineType, inputType, keyboardType,
// characterValidation, asteriskChar, readOnly, textComponent, placeholder ($refs), onValueChanged,
// onEndEdit, onSubmit, onSelect, onDeselect, and Selectable's.
class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class InputType { Standard, AutoCorrect, Password };
    enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
    enum class KeyboardType {
        Default,
        ASCIICapable,
        NumbersAndPunctuation,
        URL,
        NumberPad,
        PhonePad,
        NamePhonePad,
        EmailAddress,
        Social,
        Search
    };

    const std::string& text() const { return text_; }
    // Applies the limit and the validation, updates the label, runs onValueChanged on a change.
    void setText(std::string value);
    void SetTextWithoutNotify(std::string value);

    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    // Sets the input type, keyboard and validation that go with the content type.
    void setContentType(ContentType type);
    InputType inputType() const { return inputType_; }
    void setInputType(InputType type);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type);
    CharacterValidation characterValidation() const { return characterValidation_; }
    void setCharacterValidation(CharacterValidation v);
    LineType lineType() const { return lineType_; }
    void setLineType(LineType type);
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    char32_t asteriskChar() const { return asteriskChar_; }
    void setAsteriskChar(char32_t c);
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool value) { readOnly_ = value; }

    std::shared_ptr<Text> textComponent() const { return textComponent_.lock(); }
    void setTextComponent(const std::shared_ptr<Text>& t);
    std::shared_ptr<Graphic> placeholder() const { return placeholder_.lock(); }
    void setPlaceholder(const std::shared_ptr<Graphic>& g);

    bool isFocused() const { return focused_; }
    bool wasCanceled() const { return wasCanceled_; }
    // What the text component shows (the text, or asterisks for a password).
    std::string displayText() const;

    UIEvent<std::string>& onValueChanged() { return onValueChanged_; }
    UIEvent<std::string>& onEndEdit() { return onEndEdit_; }
    UIEvent<std::string>& onSubmit() { return onSubmit_; }
    UIEvent<std::string>& onSelect() { return onSelect_; }
    UIEvent<std::string>& onDeselect() { return onDeselect_; }

    void ActivateInputField();
    void DeactivateInputField();
    void ForceLabelUpdate();
    // Types the characters as if they came from the keyboard (focus needed, as for typing).
    void ProcessText(std::u32string_view characters);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Accepts(const std::string& current, char32_t c) const;
    std::string Limit(std::string value) const;
    std::string Validate(std::string_view value) const;
    void Assign(std::string value, bool notify);
    void SetToCustom();
    bool isPassword() const { return inputType_ == InputType::Password; }

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    InputType inputType_ = InputType::Standard;
    KeyboardType keyboardType_ = KeyboardType::Default;
    CharacterValidation characterValidation_ = CharacterValidation::None;
    LineType lineType_ = LineType::SingleLine;
    char32_t asteriskChar_ = U'*';
    bool readOnly_ = false;
    bool focused_ = false;
    bool wasCanceled_ = false;
    std::weak_ptr<Text> textComponent_;
    std::weak_ptr<Graphic> placeholder_;
    UIEvent<std::string> onValueChanged_;
    UIEvent<std::string> onEndEdit_;
    UIEvent<std::string> onSubmit_;
    UIEvent<std::string> onSelect_;
    UIEvent<std::string> onDeselect_;
};

}  // namespace engine
