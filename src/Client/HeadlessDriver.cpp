/*
 * Plays the user's part in a headless run as a set of small state machines, all advanced by Step()
 * at the end of each frame. Each one looks for its control in the live scene, makes at most one
 * input and moves its own counter in the shared static State only when that input was accepted, so
 * a screen that is still building is simply tried again. Login comes before named taps, and
 * scripted taps wait for both the game code and a finished login. The driver waits for
 * UiDriver::idle() before each simulated input, which keeps one action from running into the next.
 * Install() replaces the whole state and Uninstall() clears it.
 */
#include "HeadlessDriver.h"

#include <cctype>
#include <memory>
#include <utility>
#include <string>

#include "Account/AccountService.h"
#include "Debug.h"
#include "UserCenter/TolvaUserCenter.h"
#include "GameLaunchInfo.h"
#include "GameObject.h"
#include "GamePlayInputSystem.h"
#include "Launch.h"
#include "Transform.h"
#include "Player.h"
#include "SceneManager.h"
#include "Time.h"
#include "UI/Button.h"
#include "UI/Selectable.h"
#include "UI/Text.h"
#include "UI/Toggle.h"
#include "Utf.h"
#include "UI/UiDriver.h"

namespace zantrel {

namespace {

struct State {
    // Not owned. Uninstall() compares it with the current Player before using it, because the
    // token means something only to the Player that issued it.
    engine::Player* player = nullptr;
    engine::Player::HookToken token = 0;
    HeadlessDriver::Actions actions;
    bool dialogTapped = false;
    bool dialogFailureTold = false;
    bool keyPressed = false;
    bool launchScreenSeen = false;
    // Set once, on the first frame on which the launch screen is seen to have gone; until then
    // Taps() does nothing.
    std::optional<double> gameRunningSince;
    std::size_t nextTap = 0;
    double nextTapAt = 0.0;
    std::optional<double> buttonWaitSince;
    // Next case of DriveLogin(). The code flow passes through 0 to 7 in order, the password flow
    // jumps from 3 to 6, and 8 means that commit was clicked.
    int loginStep = 0;
    // Shared by two messages that cannot meet in one run: waiting for a player (no login given)
    // and waiting for the password switch (login given).
    bool waitingTold = false;
    std::size_t nextNamedTap = 0;
    std::optional<double> namedWaitSince;
    int realnameStep = 0;
    bool userCenterOpened = false;
};

constexpr const char* kLoginView = "TolvaLoginView/NewLoginView";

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
    // The button can exist before it is shown, so it has to be active as well. Leaving here
    // changes no state, and the next frame looks again.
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
    // keyPressed stays false on this path, so the key is kept until gameplay input is on and
    // earlier input has been applied.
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
    // Remembered because a missing screen alone is ambiguous: it is absent both before it is first
    // shown and after the game has taken over. The function therefore has to be called while the
    // screen is up.
    if (screenUp) state.launchScreenSeen = true;
    return state.launchScreenSeen && !screenUp;
}

// Without a phone number there is nothing to log in with, which counts as done and lets the named
// taps start at once.
bool LoginDone(const State& state) { return state.actions.loginPhone.empty() || state.loginStep >= 8; }

bool LoginScreenUp() {
    // Looks for the outer object, not the inner view that DriveLogin() fills in, so scripted taps
    // stay held back while any part of the login root is active.
    auto root = engine::GameObject::Find("TolvaLoginView");
    return root && root->activeInHierarchy();
}

void Taps(State& state) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (!state.gameRunningSince) {
        if (!GameCodeRuns(state)) return;
        state.gameRunningSince = now;
        state.nextTapAt = now + HeadlessDriver::kTapSpacingSeconds;
    }
    // With login actions given, a person logs in first: the taps wait until the login screen is gone.
    if (!state.actions.loginPhone.empty() && (!LoginDone(state) || LoginScreenUp())) {
        // Pushed forward on each waiting frame, so the first tap comes a full spacing after the
        // login screen has gone rather than right away.
        state.nextTapAt = now + HeadlessDriver::kTapSpacingSeconds;
        return;
    }
    if (now < state.nextTapAt || !engine::UiDriver::idle()) return;
    // Step() calls this function only while nextTap is inside the list, so the index needs no
    // check here.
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
            // The wait runs from the first failed try. A button first missed at 12.0 s is given up
            // on the first frame at or after 22.0 s; the tap then counts as made and the list goes
            // on.
            if (now - *state.buttonWaitSince < HeadlessDriver::kButtonWaitSeconds) return;
            engine::Debug::LogWarning("[client] 没有找到按钮 \"" + tap.button + "\": " + result.error);
        } else {
            engine::Debug::Log("[client] 点击按钮 " + tap.button + " " + path);
        }
        // Cleared after success and after giving up alike, so the next button gets its own full
        // wait.
        state.buttonWaitSince.reset();
    }
    ++state.nextTap;
    state.nextTapAt = now + HeadlessDriver::kTapSpacingSeconds;
}

std::shared_ptr<engine::GameObject> LoginPart(const std::string& part) {
    // The part is given as a path below the login view. A hidden part is returned as null, so
    // callers treat hidden and missing the same.
    auto go = engine::GameObject::Find(std::string(kLoginView) + "/" + part);
    return go && go->activeInHierarchy() ? go : nullptr;
}

bool Ready(const std::shared_ptr<engine::GameObject>& go) {
    if (!go || !go->activeInHierarchy()) return false;
    // An object without a Selectable is never ready, even when it is visible.
    auto selectable = go->GetComponent<engine::Selectable>();
    return selectable && selectable->IsInteractable();
}

// One action per frame (each waits for the previous one's input to be applied). True when made.
bool Do(engine::UiDriver::Result result, const std::string& told) {
    // Callers advance their step only on true, so a failed action is repeated on a later frame.
    // The text goes to the log as it is, so secrets must be left out of it and accounts masked by
    // the caller.
    if (!result) {
        engine::Debug::LogWarning("[driver] " + told + " 失败: " + result.error);
        return false;
    }
    engine::Debug::Log("[driver] " + told);
    return true;
}

// The steps of the login screen; returns when this frame's action is made or nothing can be done yet.
void DriveLogin(State& state) {
    const auto& a = state.actions;
    // Without a login to type, all that is left is telling once that it waits: once told (or
    // with named taps to make instead), no search of the scene is needed.
    if (a.loginPhone.empty() && (state.waitingTold || !a.tapNames.empty())) return;
    auto view = engine::GameObject::Find(kLoginView);
    if (!view || !view->activeInHierarchy()) return;
    if (a.loginPhone.empty()) {
        if (!state.waitingTold && a.tapNames.empty()) {
            engine::Debug::Log("[driver] 登录界面已显示，等待玩家操作");
            state.waitingTold = true;
        }
        return;
    }
    // The presence of a password picks the flow for the whole run; if a code is given as well, it
    // is not used.
    const bool password = !a.loginPassword.empty();
    const std::string base = std::string(kLoginView) + "/";
    // Returns true when the agreement needs no more work, including when no visible toggle exists.
    // After a click it returns false even on success, so a later frame confirms that the box is
    // really on before the step advances.
    auto tick = [&]() -> bool {
        auto toggle = LoginPart("agreeToggle");
        auto box = toggle ? toggle->GetComponent<engine::Toggle>() : nullptr;
        if (!box) return true;
        if (box->isOn()) return true;
        Do(engine::UiDriver::Click(base + "agreeToggle"), "勾选协议 agreeToggle");
        return false;
    };
    switch (state.loginStep) {
        case 0:
            if (password) {
                auto sw = LoginPart("otherLoginContaniner/passwordSwitchButton");
                if (!Ready(sw)) {
                    if (!state.waitingTold) engine::Debug::LogWarning("[driver] 登录界面没有密码登录入口，等待");
                    state.waitingTold = true;
                    return;
                }
                if (Do(engine::UiDriver::Click(sw->transform()->GetPath()), "切换为密码登录 passwordSwitchButton"))
                    ++state.loginStep;
                return;
            }
            // The code flow has no switch to press, so it goes on to type the number in the same
            // frame.
            ++state.loginStep;
            [[fallthrough]];
        case 1:
            if (Do(engine::UiDriver::Type(base + "phoneInputField", a.loginPhone),
                   std::string(password ? "输入账号 " : "输入手机号 ") + HeadlessDriver::MaskAccount(a.loginPhone)))
                ++state.loginStep;
            return;
        case 2:
            if (!tick()) return;
            ++state.loginStep;
            [[fallthrough]];
        case 3:
            if (password) {
                if (Do(engine::UiDriver::Type(base + "pwdRow/pwdInputField", a.loginPassword), "输入密码"))
                    state.loginStep = 6;
                return;
            }
            if (!Ready(LoginPart("codeRow/sendCodeButton"))) return;
            if (Do(engine::UiDriver::Click(base + "codeRow/sendCodeButton"), "点击 sendCodeButton")) ++state.loginStep;
            return;
        case 4: {
            // The count-down ("59s") or a toast telling why the code was not sent.
            auto label = LoginPart("codeRow/sendCodeButton/Label");
            auto text = label ? label->GetComponent<engine::Text>() : nullptr;
            const std::string shown = text ? text->text() : "";
            // "59s" counts as a running count-down; a lone "s" fails the size test and a label
            // that starts with a letter fails the digit test. The cast is needed because isdigit()
            // is undefined for negative char values.
            const bool counting = !shown.empty() && shown.back() == 's' && shown.size() > 1 &&
                                  std::isdigit(static_cast<unsigned char>(shown[0]));
            auto toast = engine::GameObject::Find("TSDKToast");
            // Stays on this step, with no time limit, until either sign appears. A toast also
            // moves on, whatever it says.
            if (!counting && !(toast && toast->activeInHierarchy())) return;
            engine::Debug::Log(counting ? "[driver] 验证码已发送，倒计时 " + shown : "[driver] 发送验证码后出现提示");
            ++state.loginStep;
            return;
        }
        case 5:
            if (Do(engine::UiDriver::Type(base + "codeRow/codeInputField", a.loginCode), "输入验证码"))
                ++state.loginStep;
            return;
        case 6:
            // The agreement is checked again just before commit, since it may have changed while
            // the fields were being filled in.
            if (!tick()) return;
            ++state.loginStep;
            [[fallthrough]];
        case 7:
            if (!Ready(LoginPart("commitButton"))) return;
            if (Do(engine::UiDriver::Click(base + "commitButton"), "点击 commitButton")) ++state.loginStep;
            return;
        default:
            return;
    }
}

void NamedTaps(State& state) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    const auto& name = state.actions.tapNames[state.nextNamedTap];
    // The control is looked up anew on each try and no pointer is kept, so a rebuilt screen cannot
    // leave a stale object behind.
    auto control = HeadlessDriver::FindNamedControl(name);
    if (!control) {
        if (!state.namedWaitSince) state.namedWaitSince = now;
        return;  // waits for the screen that has it
    }
    state.namedWaitSince.reset();
    if (Do(engine::UiDriver::Click(control->transform()->GetPath()), "点击 " + name)) ++state.nextNamedTap;
}

constexpr const char* kRealnameView = "RealnameAuthView/Panel/";

// The real-name view, one action per frame: name, number, submit (once it is usable).
void DriveRealname(State& state) {
    auto view = engine::GameObject::Find("RealnameAuthView");
    if (!view || !view->activeInHierarchy()) return;
    const std::string base = kRealnameView;
    switch (state.realnameStep) {
        case 0:
            if (Do(engine::UiDriver::Type(base + "nameInputField", state.actions.realnameName), "输入姓名"))
                ++state.realnameStep;
            return;
        case 1:
            if (Do(engine::UiDriver::Type(base + "idInputField", state.actions.realnameId), "输入身份证号"))
                ++state.realnameStep;
            return;
        case 2: {
            auto commit = engine::GameObject::Find(base + "commitButton");
            if (!Ready(commit)) return;
            // Step 3 is the end state: if the view shows again later, it is not filled in a second
            // time.
            if (Do(engine::UiDriver::Click(base + "commitButton"), "点击 commitButton")) ++state.realnameStep;
            return;
        }
        default:
            return;
    }
}

void OpenUserCenter(State& state) {
    auto account = AccountService::Instance();
    if (!account || !account->Profile()) return;
    // Set before the call, so the centre is opened at most once per installation, whatever comes
    // of it.
    state.userCenterOpened = true;
    auto observer = std::make_shared<UserCenterObserver>();
    auto told = [](const char* action) {
        // Keeps only the pointer, which is enough because all callers pass string literals and
        // those live as long as the program.
        return [action] { engine::Debug::Log(std::string("[driver] user center: ") + action); };
    };
    observer->OnOpenAction = told("OnOpenAction");
    observer->OnClosedAction = told("OnClosedAction");
    observer->OnIdentityChangedAction = [](const UserProfile& profile) {
        engine::Debug::Log("[driver] user center: OnIdentityChangedAction uid=" + profile.ID +
                           (profile.IsGuest ? " guest" : ""));
    };
    observer->OnLogoutAction = told("OnLogoutAction");
    observer->OnDeregisterAction = told("OnDeregisterAction");
    observer->OnSwitchOtherAccountAction = told("OnSwitchOtherAccountAction");
    observer->OnAccountSwitchedAction = [](const AccessToken&, const UserProfile& profile) {
        engine::Debug::Log("[driver] user center: OnAccountSwitchedAction uid=" + profile.ID);
    };
    engine::Debug::Log("[driver] 打开个人中心");
    TolvaUserCenter::OpenUserCenter(observer);
}

void Step() {
    auto& state = S();
    // Does not wait for the UI driver to be idle, because it calls the user centre directly
    // instead of simulating input.
    if (state.actions.openUserCenter && !state.userCenterOpened) OpenUserCenter(state);
    if (!state.actions.realnameName.empty() && state.realnameStep < 3 && engine::UiDriver::idle()) DriveRealname(state);
    // Asked again after the real-name step, because an input made there may have left the driver
    // busy for this frame.
    if (engine::UiDriver::idle()) {
        if (!LoginDone(state))
            DriveLogin(state);
        else if (state.nextNamedTap < state.actions.tapNames.size())
            NamedTaps(state);
        else if (state.actions.loginPhone.empty())
            DriveLogin(state);  // tells once that it waits
    }
    if (state.nextTap < state.actions.taps.size()) Taps(state);
    if (state.actions.tapDialogButton && !state.dialogTapped) TapDialogButton(state);
    if (state.actions.pressKey && !state.keyPressed) PressKey(state, *state.actions.pressKey);
}

}  // namespace

std::shared_ptr<engine::GameObject> HeadlessDriver::FindButton(std::string_view label) {
    for (const auto& scene :
         {engine::SceneManager::GetActiveScene(), engine::SceneManager::GetDontDestroyOnLoadScene()}) {
        if (!scene) continue;
        for (const auto& root : scene->GetRootGameObjects()) {
            if (!engine::IsAlive(root) || !root->activeInHierarchy()) continue;
            for (const auto& button : root->GetComponentsInChildren<engine::Button>()) {
                if (!button->isActiveAndEnabled() || !button->IsInteractable()) continue;
                auto text = button->GetComponentInChildren<engine::Text>();
                // The whole label must match, including case and spaces. The first match in
                // hierarchy order is returned.
                if (text && text->text() == label) return button->gameObject();
            }
        }
    }
    return nullptr;
}

std::shared_ptr<engine::GameObject> HeadlessDriver::FindNamedControl(std::string_view name) {
    for (const auto& scene :
         {engine::SceneManager::GetActiveScene(), engine::SceneManager::GetDontDestroyOnLoadScene()}) {
        if (!scene) continue;
        for (const auto& root : scene->GetRootGameObjects()) {
            if (!engine::IsAlive(root) || !root->activeInHierarchy()) continue;
            for (const auto& control : root->GetComponentsInChildren<engine::Selectable>()) {
                if (!control->isActiveAndEnabled() || !control->IsInteractable()) continue;
                // Selectable also covers controls such as input fields, which are passed over even
                // if their name matches.
                if (!std::dynamic_pointer_cast<engine::Button>(control) &&
                    !std::dynamic_pointer_cast<engine::Toggle>(control))
                    continue;
                auto go = control->gameObject();
                if (go && go->name() == name) return go;
            }
        }
    }
    return nullptr;
}

std::string HeadlessDriver::MaskAccount(std::string_view account) {
    // Lengths are counted in UTF-16 units, not bytes, so a Chinese name of three characters counts
    // as 3 and is fully starred.
    const auto units = runtime::ToUtf16(account);
    if (units.size() <= 4) return std::string(units.size(), '*');
    // An account of 6 units keeps 1 at each end and gets 4 stars; one of 11 units keeps 3 and 4
    // and gets 4 stars. The kept parts never add up to more than the length, so the subtraction
    // below cannot wrap.
    const std::size_t keepHead = units.size() >= 7 ? 3 : 1;
    const std::size_t keepTail = units.size() >= 7 ? 4 : 1;
    std::u16string masked = units.substr(0, keepHead);
    masked += std::u16string(units.size() - keepHead - keepTail, u'*');
    masked += units.substr(units.size() - keepTail);
    return runtime::FromUtf16(masked);
}

void HeadlessDriver::Install(Actions actions) {
    // Removes the earlier hook first; otherwise two hooks would advance the same state in each
    // frame.
    Uninstall();
    auto* player = engine::Player::Current();
    if (!player) return;
    auto& state = S();
    state.player = player;
    state.actions = std::move(actions);
    state.token = player->AddPhaseHook(engine::FramePhase::FrameEnd, [] { Step(); });
}

// Covers only the scripted taps, not login, named taps or the real-name view. With nothing
// installed the list is empty and the answer is true.
bool HeadlessDriver::TapsDone() { return S().nextTap >= S().actions.taps.size(); }

void HeadlessDriver::Uninstall() {
    auto& state = S();
    // If the Player has been replaced, its hook is not touched and only the state is reset.
    if (state.player && state.player == engine::Player::Current()) state.player->RemovePhaseHook(state.token);
    state = State{};
}

}  // namespace zantrel
