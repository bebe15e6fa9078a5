#include "BuyDriver.h"

#include <optional>
#include <string>

#include "Debug.h"
#include "GameObject.h"
#include "HeadlessDriver.h"
#include "LinuxPayLibrary.h"
#include "Player.h"
#include "Time.h"
#include "TolvaIAP/PaymentHandler.h"
#include "Transform.h"
#include "UI/UiDriver.h"

namespace zantrel {

namespace {

enum class Phase { Shop, Product, Started, Page, Commit, End };

struct State {
    engine::Player* player = nullptr;
    engine::Player::HookToken token = 0;
    std::vector<BuyStep> steps;
    std::size_t next = 0;
    Phase phase = Phase::Shop;
    double notBefore = 0.0;
    double phaseSince = 0.0;
};

State& S() {
    static State state;
    return state;
}

double Now() { return static_cast<double>(engine::Time::realtimeSinceStartup()); }

std::shared_ptr<engine::GameObject> Active(const std::string& name) {
    auto go = engine::GameObject::Find(name);
    return engine::IsAlive(go) && go->activeInHierarchy() ? go : nullptr;
}

// Taps the object; true when the tap was queued.
bool Tap(const std::shared_ptr<engine::GameObject>& go, const std::string& what) {
    if (!go || !engine::UiDriver::idle()) return false;
    const std::string path = go->transform()->GetPath();
    if (auto result = engine::UiDriver::Click(path); !result) return false;
    engine::Debug::Log("[client] 购买: 点击" + what + " " + path);
    return true;
}

void Advance(State& state, Phase phase) {
    state.phase = phase;
    state.phaseSince = Now();
    state.notBefore = Now() + BuyDriver::kSpacingSeconds;
}

void NextStep(State& state) {
    ++state.next;
    Advance(state, Phase::Shop);
}

void Step() {
    auto& state = S();
    if (state.next >= state.steps.size()) return;
    // The other scripted taps go first: the payment page covers the screen while it is open.
    if (!HeadlessDriver::TapsDone()) {
        state.phaseSince = Now();
        return;
    }
    const BuyStep& step = state.steps[state.next];
    const double now = Now();
    if (now < state.notBefore) return;
    auto& handler = PaymentHandler::Instance();
    const bool stuck = now - state.phaseSince > BuyDriver::kGiveUpSeconds;
    switch (state.phase) {
        case Phase::Shop:
        case Phase::Product: {
            if (!handler.CanStartPayment()) return;
            if (auto product = Active("Buy_" + step.product)) {
                if (!step.outcome.empty())
                    if (auto outcome = android::PayOutcome::Parse(step.outcome))
                        android::LinuxPayLibrary::Script(*outcome);
                if (Tap(product, "商品")) Advance(state, Phase::Started);
                return;
            }
            if (state.phase == Phase::Shop && Tap(Active("ShopButton"), "商城")) {
                Advance(state, Phase::Product);
                return;
            }
            if (stuck) {
                engine::Debug::LogWarning("[client] 购买: 没有找到商品 " + step.product);
                NextStep(state);
            }
            return;
        }
        case Phase::Started:
            // The tap reaches the game in a later frame; a purchase refused or ended at once leaves
            // the handler idle, so an idle handler after a short while ends the step too.
            if (handler.IsPaying()) {
                Advance(state, Phase::Page);
            } else if (now - state.phaseSince > 1.0) {
                engine::Debug::Log("[client] 购买结束: " + step.product);
                NextStep(state);
            }
            return;
        case Phase::Page: {
            if (handler.CanStartPayment()) return NextStep(state);
            auto page = Active("PaySelectPage");
            if (!page) return;
            const std::string base = page->transform()->GetPath() + "/Panel/";
            if (step.method == "close") {
                if (Tap(engine::GameObject::Find(base + "Close"), "关闭")) Advance(state, Phase::End);
            } else if (step.method.empty()) {
                if (Tap(engine::GameObject::Find(base + "Commit"), "确认支付")) Advance(state, Phase::End);
            } else {
                const std::string toggle = step.method == "wechat" ? "Methods/WeChat" : "Methods/Alipay";
                if (Tap(engine::GameObject::Find(base + toggle), step.method == "wechat" ? "微信支付" : "支付宝支付"))
                    Advance(state, Phase::Commit);
            }
            return;
        }
        case Phase::Commit: {
            auto page = Active("PaySelectPage");
            if (!page) return Advance(state, Phase::End);
            if (Tap(engine::GameObject::Find(page->transform()->GetPath() + "/Panel/Commit"), "确认支付"))
                Advance(state, Phase::End);
            return;
        }
        case Phase::End:
            if (handler.CanStartPayment()) {
                engine::Debug::Log("[client] 购买结束: " + step.product);
                NextStep(state);
            }
            return;
    }
}

}  // namespace

void BuyDriver::Install(std::vector<BuyStep> steps) {
    Uninstall();
    auto* player = engine::Player::Current();
    if (!player) return;
    auto& state = S();
    state.player = player;
    state.steps = std::move(steps);
    Advance(state, Phase::Shop);
    state.token = player->AddPhaseHook(engine::FramePhase::FrameEnd, [] { Step(); });
}

void BuyDriver::Uninstall() {
    auto& state = S();
    if (state.player && state.player == engine::Player::Current()) state.player->RemovePhaseHook(state.token);
    state = State{};
}

bool BuyDriver::Done() { return S().next >= S().steps.size(); }

}  // namespace zantrel
