#include "HeadlessDriver.h"

#include <memory>
#include <string>

#include "Debug.h"
#include "GameLaunchInfo.h"
#include "GameObject.h"
#include "GamePlayInputSystem.h"
#include "Launch.h"
#include "Transform.h"
#include "Player.h"
#include "UI/UiDriver.h"

namespace zantrel {

namespace {

struct State {
    engine::Player* player = nullptr;
    engine::Player::HookToken token = 0;
    HeadlessDriver::Actions actions;
    bool dialogTapped = false;
    bool dialogFailureTold = false;
    bool keyPressed = false;
};

State& S() {
    static State state;
    return state;
}

void TapDialogButton(State& state) {
    auto launch = Launch::instance();
    if (!engine::IsAlive(launch)) return;
    const auto& screen = launch->gameLanuchInfo();
    if (!engine::IsAlive(screen) || !screen->dialogVisible()) return;
    const auto& button = screen->btnSure();
    if (!engine::IsAlive(button) || !button->activeInHierarchy() || !engine::UiDriver::idle()) return;
    const std::string path = button->transform()->GetPath();
    if (auto result = engine::UiDriver::Click(path); !result) {
        // The next frames try again (the dialog's layout may not be done yet); told once.
        if (!state.dialogFailureTold) engine::Debug::LogWarning("[client] 点击启动弹窗按钮失败: " + result.error);
        state.dialogFailureTold = true;
        return;
    }
    state.dialogTapped = true;
    engine::Debug::Log("[client] 点击启动弹窗按钮 " + path);
}

void PressKey(State& state, engine::Key key) {
    auto* input = GamePlayInputSystem::instance();
    if (!input || !input->gamePlayInput() || !engine::UiDriver::idle()) return;
    engine::UiDriver::PressKey(key);
    state.keyPressed = true;
    engine::Debug::Log("[client] 按键 " + std::string(engine::to_string(key)));
}

void Step() {
    auto& state = S();
    if (state.actions.tapDialogButton && !state.dialogTapped) TapDialogButton(state);
    if (state.actions.pressKey && !state.keyPressed) PressKey(state, *state.actions.pressKey);
}

}  // namespace

void HeadlessDriver::Install(Actions actions) {
    Uninstall();
    auto* player = engine::Player::Current();
    if (!player) return;
    auto& state = S();
    state.player = player;
    state.actions = actions;
    state.token = player->AddPhaseHook(engine::FramePhase::FrameEnd, [] { Step(); });
}

void HeadlessDriver::Uninstall() {
    auto& state = S();
    if (state.player && state.player == engine::Player::Current()) state.player->RemovePhaseHook(state.token);
    state = State{};
}

}  // namespace zantrel
