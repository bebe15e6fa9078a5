#include "Agreement/UI/AgreementDialogAutoAnswer.h"

#include "Agreement/AgreementService.h"
#include "Agreement/PrivacyLogger.h"
#include "GameObject.h"
#include "Player.h"
#include "Transform.h"
#include "UI/Button.h"

#include <functional>

namespace zantrel {

namespace {

struct InstallState {
    engine::Player* player = nullptr;
    engine::Player::HookToken token = 0;
    int noticedDialog = 0;  // instance id of the dialog the notice or a failure was told for
};

InstallState& Installed() {
    static InstallState state;
    return state;
}

std::shared_ptr<engine::GameObject> ShownDialog() {
    auto dialog = AgreementService::InnerService()->UI.Dialog();
    if (!engine::IsAlive(dialog) || dialog->destroyPending() || !dialog->activeInHierarchy()) return nullptr;
    return dialog;
}

std::shared_ptr<engine::GameObject> FindActive(const std::shared_ptr<engine::Transform>& at, const std::string& name) {
    auto go = at->gameObject();
    if (!go || !go->activeInHierarchy()) return nullptr;
    if (go->name() == name && go->GetComponent<engine::Button>()) return go;
    for (const auto& child : at->children())
        if (auto found = FindActive(child, name)) return found;
    return nullptr;
}

}  // namespace

bool AgreementDialogAutoAnswer::IsShowing() { return ShownDialog() != nullptr; }

std::optional<std::string> AgreementDialogAutoAnswer::ButtonPath(const std::string& buttonName) {
    auto dialog = ShownDialog();
    if (!dialog) return std::nullopt;
    auto button = FindActive(dialog->transform(), buttonName);
    if (!button) return std::nullopt;
    return button->transform()->GetPath();
}

std::optional<engine::UiDriver::Result> AgreementDialogAutoAnswer::Step(Answer answer) {
    auto dialog = ShownDialog();
    if (!dialog) return std::nullopt;
    auto& state = Installed();
    if (answer == Answer::None) {
        if (state.noticedDialog != dialog->GetInstanceID()) {
            state.noticedDialog = dialog->GetInstanceID();
            PrivacyLogger::Warning(WaitingNotice);
        }
        return std::nullopt;
    }
    if (!engine::UiDriver::idle()) return std::nullopt;
    std::optional<std::string> path;
    if (answer == Answer::Accept) {
        path = ButtonPath(AgreeButton);
    } else {
        path = ButtonPath(RefuseButton);
        if (!path) path = ButtonPath(DisagreeButton);
    }
    if (!path) return std::nullopt;
    auto result = engine::UiDriver::Click(*path);
    if (!result && state.noticedDialog != dialog->GetInstanceID()) {
        // Told once per dialog; the next frames try again (the layout may not be done yet).
        state.noticedDialog = dialog->GetInstanceID();
        PrivacyLogger::Warning("协议弹窗自动点击失败 - " + result.error);
    }
    return result;
}

void AgreementDialogAutoAnswer::Install(Answer answer) {
    Uninstall();
    auto* player = engine::Player::Current();
    if (!player) return;
    auto& state = Installed();
    state.player = player;
    state.noticedDialog = 0;
    state.token = player->AddPhaseHook(engine::FramePhase::FrameEnd, [answer] { Step(answer); });
}

void AgreementDialogAutoAnswer::Uninstall() {
    auto& state = Installed();
    if (state.player && state.player == engine::Player::Current()) state.player->RemovePhaseHook(state.token);
    state = InstallState{};
}

}  // namespace zantrel
