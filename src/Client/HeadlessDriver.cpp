#include "HeadlessDriver.h"

#include <memory>
#include <utility>
#include <string>

#include "Debug.h"
#include "GameLaunchInfo.h"
#include "GameObject.h"
#include "GamePlayInputSystem.h"
#include "Launch.h"
#include "Transform.h"
#include "Player.h"
#include "SceneManager.h"
#include "Time.h"
#include "UI/Button.h"
#include "UI/Text.h"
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
    bool launchScreenSeen = false;
    std::optional<double> gameRunningSince;
    std::size_t nextTap = 0;
    double nextTapAt = 0.0;
    std::optional<double> buttonWaitSince;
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

// The game code has taken over: the launch screen was shown and is gone again.
bool GameCodeRuns(State& state) {
    auto launch = Launch::instance();
    if (!engine::IsAlive(launch)) return false;
    const bool screenUp = engine::IsAlive(launch->gameLanuchInfo());
    if (screenUp) state.launchScreenSeen = true;
    return state.launchScreenSeen && !screenUp;
}

void Taps(State& state) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (!state.gameRunningSince) {
        if (!GameCodeRuns(state)) return;
        state.gameRunningSince = now;
        state.nextTapAt = now + HeadlessDriver::kTapSpacingSeconds;
    }
    if (now < state.nextTapAt || !engine::UiDriver::idle()) return;
    const auto& tap = state.actions.taps[state.nextTap];
    if (tap.at) {
        engine::UiDriver::Tap(*tap.at);
        engine::Debug::Log("[client] 点击 " + std::to_string(static_cast<int>(tap.at->x)) + "," +
                           std::to_string(static_cast<int>(tap.at->y)));
    } else {
        auto button = HeadlessDriver::FindButton(tap.button);
        const std::string path = button ? button->transform()->GetPath() : std::string();
        auto result = button ? engine::UiDriver::Click(path) : engine::UiDriver::Result::Fail("no visible button");
        if (!result) {
            // The screen may still be building; try again on the next frames, for a while.
            if (!state.buttonWaitSince) state.buttonWaitSince = now;
            if (now - *state.buttonWaitSince < HeadlessDriver::kButtonWaitSeconds) return;
            engine::Debug::LogWarning("[client] 没有找到按钮 \"" + tap.button + "\": " + result.error);
        } else {
            engine::Debug::Log("[client] 点击按钮 " + tap.button + " " + path);
        }
        state.buttonWaitSince.reset();
    }
    ++state.nextTap;
    state.nextTapAt = now + HeadlessDriver::kTapSpacingSeconds;
}

void Step() {
    auto& state = S();
    if (state.nextTap < state.actions.taps.size()) Taps(state);
    if (state.actions.tapDialogButton && !state.dialogTapped) TapDialogButton(state);
    if (state.actions.pressKey && !state.keyPressed) PressKey(state, *state.actions.pressKey);
}

}  // namespace

std::shared_ptr<engine::GameObject> HeadlessDriver::FindButton(std::string_view label) {
    for (const auto& scene : {engine::SceneManager::GetActiveScene(), engine::SceneManager::GetDontDestroyOnLoadScene()}) {
        if (!scene) continue;
        for (const auto& root : scene->GetRootGameObjects()) {
            if (!engine::IsAlive(root) || !root->activeInHierarchy()) continue;
            for (const auto& button : root->GetComponentsInChildren<engine::Button>()) {
                if (!button->isActiveAndEnabled() || !button->IsInteractable()) continue;
                auto text = button->GetComponentInChildren<engine::Text>();
                if (text && text->text() == label) return button->gameObject();
            }
        }
    }
    return nullptr;
}

void HeadlessDriver::Install(Actions actions) {
    Uninstall();
    auto* player = engine::Player::Current();
    if (!player) return;
    auto& state = S();
    state.player = player;
    state.actions = std::move(actions);
    state.token = player->AddPhaseHook(engine::FramePhase::FrameEnd, [] { Step(); });
}

bool HeadlessDriver::TapsDone() { return S().nextTap >= S().actions.taps.size(); }

void HeadlessDriver::Uninstall() {
    auto& state = S();
    if (state.player && state.player == engine::Player::Current()) state.player->RemovePhaseHook(state.token);
    state = State{};
}

}  // namespace zantrel
