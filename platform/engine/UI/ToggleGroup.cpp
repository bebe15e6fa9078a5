#include "UI/ToggleGroup.h"
#include "SceneRevision.h"

#include <algorithm>

#include "UI/Toggle.h"
#include "UI/UiJson.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle && std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { std::erase(toggles_, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    auto list = toggles_;
    for (Toggle* t : list) {
        if (t == toggle || !t->isOn()) continue;
        if (sendCallback) {
            t->isOn_ = false;
            SceneRevision::Bump();
            t->PlayEffect();
            t->onValueChanged_.Invoke(false);
        } else {
            t->isOn_ = false;
            SceneRevision::Bump();
            t->PlayEffect();
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles_) {
        if (t->isOn()) out.push_back(t);
    }
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles_) {
        if (t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    allowSwitchOff = true;
    auto list = toggles_;
    for (Toggle* t : list) {
        if (sendCallback) {
            t->setIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = old;
}

void ToggleGroup::OnDestroy() { toggles_.clear(); }

void ToggleGroup::Deserialize(const runtime::Json& f, TemplateContext&) {
    UiJson::Read(f, "allowSwitchOff", allowSwitchOff);
}

}  // namespace engine
