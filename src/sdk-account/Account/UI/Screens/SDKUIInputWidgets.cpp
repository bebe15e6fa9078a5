/*
 * Supplies the widgets around the account input: extra buttons on a field, fields that mirror each
 * other, a list of stored account names, a click-catching background and an image that loads its
 * sprite by name. Deserialize fills the settings from the template, Awake acts on them and hooks
 * up listeners, and OnDestroy undoes this, so the settings must be in place before Awake. The list
 * is built anew by Show from its Handler's accounts, and its entries report selection and removal
 * back through callbacks that hold the list weakly.
 */
#include "Account/UI/Screens/SDKUIInputWidgets.h"

#include "Account/AccountLogger.h"
#include "Account/UI/Screens/AccountScreens.h"
#include "Agreement/UI/DialogSupport.h"
#include "Content/Resources.h"
#include "Content/Template.h"
#include "GameObject.h"
#include "Transform.h"
#include "UI/Button.h"
#include "UI/Image.h"
#include "UI/PersistentCall.h"
#include "UI/Sprite.h"
#include "UI/Text.h"
#include "UI/UiJson.h"

namespace zantrel {

namespace {

// Used for listeners that may outlast the component. It needs an object already owned by a
// shared_ptr, and the cast restores the concrete type that the members are called on.
template <class T>
std::weak_ptr<T> WeakOf(T& self) {
    return std::static_pointer_cast<T>(self.shared_from_this());
}

// Loads the calls a template attaches to an event. A missing or null key leaves the event as it
// was.
void ReadCalls(const runtime::Json& fields, std::string_view key, engine::TemplateContext& context,
               engine::UIEvent<>& event) {
    auto it = fields.find(std::string(key));
    if (it == fields.end() || it->is_null()) return;
    event.SetPersistentCalls(engine::PersistentCall::ListFromJson(*it, context));
}

}  // namespace

// ---- input field extension ----

void ZTInputFieldExtension::Awake() {
    inputField = GetComponent<engine::InputField>();
    auto weak = WeakOf(*this);
    // Hidden first and without condition: with enableClear off, UpdateClear returns early and
    // would never hide it.
    DialogSupport::SetShown(clearButton, false);
    if (enableClear) {
        wiring_.Wire(clearButton, [weak] {
            if (auto self = weak.lock(); self && self->inputField) self->inputField->setText("");
        });
    }
    // The token is kept so that OnDestroy can take off this one listener and leave those that
    // others added to the same field.
    if (inputField)
        valueToken_ = inputField->onValueChanged().AddListener([weak](const std::string&) {
            if (auto self = weak.lock()) self->UpdateClear();
        });
    DialogSupport::SetShown(recordButton, enableRecord);
    wiring_.Wire(recordButton, [weak] {
        if (auto self = weak.lock()) self->onRecordButtonClick.Invoke();
    });
    if (enableEye) {
        // The starting icon follows the field's actual content type, so a field that opens as a
        // password shows the closed eye.
        ShowEyes(inputField && inputField->contentType() == engine::InputField::ContentType::Password);
        wiring_.Wire(openEyeButton, [weak] {
            if (auto self = weak.lock()) self->OnOpenEye();
        });
        wiring_.Wire(closeEyeButton, [weak] {
            if (auto self = weak.lock()) self->OnCloseEye();
        });
    } else {
        DialogSupport::SetShown(openEyeButton, false);
        DialogSupport::SetShown(closeEyeButton, false);
    }
    // Run once by hand because text already in the field raises no change event.
    UpdateClear();
}

void ZTInputFieldExtension::OnEnable() { UpdateClear(); }

// Zero stands for no listener, so the token is tested before use and reset afterwards.
void ZTInputFieldExtension::OnDestroy() {
    if (inputField && valueToken_) inputField->onValueChanged().RemoveListener(valueToken_);
    valueToken_ = 0;
    wiring_.Clear();
    onRecordButtonClick.RemoveAllListeners();
}

// The clear button shows just while there is text to clear. A missing field counts as empty.
void ZTInputFieldExtension::UpdateClear() {
    if (!enableClear) return;
    DialogSupport::SetShown(clearButton, inputField && !inputField->text().empty());
}

// Shows one of the two icons and hides the other; the closed eye stands for masked text.
void ZTInputFieldExtension::ShowEyes(bool masked) {
    DialogSupport::SetShown(openEyeButton, !masked);
    DialogSupport::SetShown(closeEyeButton, masked);
}

// The icons show the current state, not the action: pressing the open eye masks the text, and
// pressing the closed one reveals it. ForceLabelUpdate follows the type change so that text
// already typed is redrawn.
void ZTInputFieldExtension::OnOpenEye() {
    ShowEyes(true);
    if (!inputField) return;
    inputField->setContentType(engine::InputField::ContentType::Password);
    inputField->ForceLabelUpdate();
}

void ZTInputFieldExtension::OnCloseEye() {
    ShowEyes(false);
    if (!inputField) return;
    // Goes back to the type named in the template, so an e-mail field becomes an e-mail field
    // again and not a plain one.
    inputField->setContentType(contentType);
    inputField->ForceLabelUpdate();
}

void ZTInputFieldExtension::SetInputFieldContent(const std::string& value) {
    if (inputField) inputField->setText(value);
}

// The flag is stored as well as applied, since Awake sets the button from it; a call made before
// Awake therefore still holds.
void ZTInputFieldExtension::UpdateMeunItemRecord(bool record) {
    enableRecord = record;
    DialogSupport::SetShown(recordButton, record);
}

void ZTInputFieldExtension::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    engine::UiJson::Read(fields, "enableClear", enableClear);
    DialogSupport::ReadComponent(fields, "clearButton", context, clearButton);
    engine::UiJson::Read(fields, "enableRecord", enableRecord);
    DialogSupport::ReadComponent(fields, "recordButton", context, recordButton);
    engine::UiJson::Read(fields, "enableEye", enableEye);
    DialogSupport::ReadComponent(fields, "openEyeButton", context, openEyeButton);
    DialogSupport::ReadComponent(fields, "closeEyeButton", context, closeEyeButton);
    // Names are compared exactly, so "Password" is accepted while "password" throws
    // invalid_argument. A key that is missing or not a string keeps the current type.
    if (auto it = fields.find("contentType"); it != fields.end() && it->is_string()) {
        using CT = engine::InputField::ContentType;
        const std::string name = it->get<std::string>();
        if (name == "Standard")
            contentType = CT::Standard;
        else if (name == "IntegerNumber")
            contentType = CT::IntegerNumber;
        else if (name == "EmailAddress")
            contentType = CT::EmailAddress;
        else if (name == "Alphanumeric")
            contentType = CT::Alphanumeric;
        else if (name == "Password")
            contentType = CT::Password;
        else
            throw std::invalid_argument("contentType: unknown content type " + name);
    }
    ReadCalls(fields, "onRecordButtonClick", context, onRecordButtonClick);
}

// ---- synchronised fields ----

void ZTInputFieldSyncValueChangeHandler::Awake() {
    // The listeners hold the fields weakly. Each listener is stored with a field that is itself in
    // this list, so strong pointers would make the fields keep themselves alive.
    std::vector<std::weak_ptr<engine::InputField>> weakFields(inputFields.begin(), inputFields.end());
    for (const auto& field : inputFields) {
        if (!field) {
            // A placeholder for an empty slot keeps tokens_ in step with inputFields; OnDestroy
            // pairs the two by index.
            tokens_.push_back(0);
            continue;
        }
        // Writing a field's own value again is no change, so the copy stops after one pass.
        tokens_.push_back(field->onValueChanged().AddListener([weakFields](const std::string& value) {
            for (const auto& weak : weakFields)
                if (auto other = weak.lock(); other && other->text() != value) other->setText(value);
        }));
    }
}

// Relies on the list still having the order it had in Awake. Slots with no field or a zero token
// are passed over.
void ZTInputFieldSyncValueChangeHandler::OnDestroy() {
    for (size_t i = 0; i < inputFields.size() && i < tokens_.size(); ++i)
        if (inputFields[i] && tokens_[i]) inputFields[i]->onValueChanged().RemoveListener(tokens_[i]);
    tokens_.clear();
}

// Unresolved references are dropped here, and a key that is missing or not an array leaves the
// list alone.
void ZTInputFieldSyncValueChangeHandler::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    if (auto it = fields.find("inputFields"); it != fields.end() && it->is_array()) {
        inputFields.clear();
        for (const auto& item : *it)
            if (auto field = context.ComponentRef<engine::InputField>(item)) inputFields.push_back(std::move(field));
    }
}

// ---- history list ----

void ZTInputRecordScrollView::Awake() {
    // The background component is optional. When it sits on the same object, a click on it closes
    // the list.
    if (auto go = gameObject())
        if (auto bg = go->GetComponent<ZTUIBackgroundHandler>()) {
            auto weak = WeakOf(*this);
            bg->onClick.AddListener([weak] {
                if (auto self = weak.lock()) self->Hide();
            });
        }
}

void ZTInputRecordScrollView::OnDestroy() {
    if (auto go = gameObject())
        if (auto bg = go->GetComponent<ZTUIBackgroundHandler>()) bg->onClick.RemoveAllListeners();
    onSelectRecord.RemoveAllListeners();
    onRemoveAllItem.RemoveAllListeners();
    contentList.clear();
    Handler = nullptr;
}

// Rebuilds the list from scratch, so calling it twice gives no doubled entries and names added
// since the last time appear. Without a handler the list still opens, but empty.
void ZTInputRecordScrollView::Show() {
    DestroyEntries();
    auto weak = WeakOf(*this);
    if (Handler) {
        auto tpl = engine::Resources::Load<engine::Template>(itemPerfab);
        if (!tpl) AccountLogger::Error("历史账号条目加载失败: " + itemPerfab);
        // If the entry template fails to load, the accounts are not asked for and the loop runs
        // over an empty list.
        for (const auto& name : tpl ? Handler->GetAccounts() : std::vector<std::string>()) {
            AccountScreens::RegisterTypes();
            auto go = engine::Template::Instantiate(tpl, scrollContent);
            auto item = go ? go->GetComponent<SDKUIRecordItem>() : nullptr;
            // An instance without the entry component cannot be set up, so it is destroyed and the
            // loop goes on with the next name.
            if (!item) {
                if (go) engine::Object::Destroy(go);
                continue;
            }
            go->transform()->setLocalScale(engine::Vector3(1, 1, 1));
            go->setName("RecordItem");
            item->Setup(name);
            item->onSelectedAction = [weak](const std::string& selected) {
                auto self = weak.lock();
                if (!self) return;
                // Listeners get the name before Hide, because Hide destroys the entries, including
                // the one that was clicked.
                self->onSelectRecord.Invoke(selected);
                self->Hide();
            };
            item->onRemoveAction = [weak](const std::shared_ptr<SDKUIRecordItem>& entry, const std::string& removed) {
                if (auto self = weak.lock()) self->Remove(entry, removed);
            };
            contentList.push_back(item);
        }
    }
    if (auto go = gameObject()) go->SetActive(true);
}

// Deletes the stored account first, then the entry. With two entries, removing one leaves the list
// open; removing the other empties it, hides it and raises onRemoveAllItem.
void ZTInputRecordScrollView::Remove(const std::shared_ptr<SDKUIRecordItem>& item, const std::string& name) {
    if (Handler) Handler->DeleteSelectedAccount(name);
    // Taken out of the list before the emptiness test below, and so that DestroyEntries does not
    // meet it again.
    std::erase(contentList, item);
    if (item) engine::Object::Destroy(item->gameObject());
    if (!contentList.empty()) return;
    Hide();
    onRemoveAllItem.Invoke();
}

void ZTInputRecordScrollView::DestroyEntries() {
    for (const auto& item : contentList)
        if (item) engine::Object::Destroy(item->gameObject());
    contentList.clear();
}

// Closing discards the entries too, so nothing is kept between openings.
void ZTInputRecordScrollView::Hide() {
    if (auto go = gameObject()) go->SetActive(false);
    DestroyEntries();
}

// Lets an event reach this list by method name. False tells the caller that the name is not one of
// the two handled here; the argument is not used.
bool ZTInputRecordScrollView::InvokeEventMethod(std::string_view method, const engine::EventArgument&) {
    if (method == "Show")
        Show();
    else if (method == "Hide")
        Hide();
    else
        return false;
    return true;
}

// The template names an object, but its transform is what is stored, as the parent for new
// entries.
void ZTInputRecordScrollView::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    if (auto it = fields.find("scrollContent"); it != fields.end() && !it->is_null())
        if (auto go = context.ObjectRef(*it)) scrollContent = go->transform();
    engine::UiJson::Read(fields, "itemPerfab", itemPerfab);
}

// The name is kept apart from the label, so the callbacks report it even when the template has no
// label. Show assigns the callbacks after this call, which is why they are looked up at the click.
void SDKUIRecordItem::Setup(const std::string& title) {
    title_ = title;
    if (titleLabel) titleLabel->setText(title);
    auto weak = WeakOf(*this);
    wiring_.Wire(selectButton, [weak] {
        auto self = weak.lock();
        if (self && self->onSelectedAction) self->onSelectedAction(self->title_);
    });
    wiring_.Wire(removeButton, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The callback is copied out before the members are cleared, so it can still be called.
        // Clearing comes first so that one entry reports its removal once, whatever the callback
        // does.
        auto action = self->onRemoveAction;
        self->wiring_.Clear();
        self->onSelectedAction = nullptr;
        self->onRemoveAction = nullptr;
        if (action) action(self, self->title_);
        // The callback may already have destroyed the object, as the list's Remove does, so it is
        // checked again.
        if (engine::IsAlive(self->gameObject())) engine::Object::Destroy(self->gameObject());
    });
}

void SDKUIRecordItem::OnDestroy() {
    wiring_.Clear();
    onSelectedAction = nullptr;
    onRemoveAction = nullptr;
}

void SDKUIRecordItem::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "titleLabel", context, titleLabel);
    DialogSupport::ReadComponent(fields, "selectButton", context, selectButton);
    DialogSupport::ReadComponent(fields, "removeButton", context, removeButton);
}

// ---- small components ----

void ZTUIBackgroundHandler::OnPointerClick(engine::PointerEventData&) { onClick.Invoke(); }

void ZTUIBackgroundHandler::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    ReadCalls(fields, "onClick", context, onClick);
}

// An image set in the template wins over the one on the same object. With no name, or when loading
// fails, the current sprite stays.
void ZTUIImageReplaceHanlder::Awake() {
    if (!image) image = GetComponent<engine::Image>();
    if (ImgName.empty()) return;
    loaded = engine::Resources::Load<engine::Sprite>(std::string(kFolder) + ImgName);
    if (loaded && image) image->setSprite(loaded);
}

// Gives up this component's own hold on the sprite taken in Awake.
void ZTUIImageReplaceHanlder::OnDestroy() { loaded.reset(); }

void ZTUIImageReplaceHanlder::Deserialize(const runtime::Json& fields, engine::TemplateContext& context) {
    DialogSupport::ReadComponent(fields, "image", context, image);
    engine::UiJson::Read(fields, "ImgName", ImgName);
}

}  // namespace zantrel
