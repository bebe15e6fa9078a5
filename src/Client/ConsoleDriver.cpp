/*
 * Plays a short list of taps on the analyzer's debug console from a hook that runs at the end of
 * each frame. Install() turns the wanted page and live link into an ordered list of control paths,
 * and Frame() works through it, moving on only when a tap was accepted. All progress sits in one
 * static state that takes no lock. Uninstall() removes the hook and clears that state, and
 * Install() calls it first, so a new list starts from its first step.
 */
#include "ConsoleDriver.h"

#include <memory>
#include <vector>

#include "Debug.h"
#include "FramePhase.h"
#include "GameObject.h"
#include "Player.h"
#include "Time.h"
#include "UI/UiDriver.h"

namespace zantrel {
namespace {

constexpr const char* kRoot = "[Perfanalyzer]UI_Root/BaseLayer/UIDebugConsole(Clone)";

struct Step {
    std::string path;  // the control to tap
    std::string what;  // for the log
};

struct DriverState {
    std::vector<Step> steps;
    std::size_t next = 0;
    // Real time at which the current step was first tried; negative until then, so the frames
    // spent waiting after a tap do not use up the step's time limit.
    double stepSince = -1.0;
    int waitFrames = 0;
    bool installed = false;
    engine::Player::HookToken hook = 0;
};

DriverState& S() {
    static DriverState state;
    return state;
}

void Frame() {
    auto& s = S();
    if (s.next >= s.steps.size()) return;
    // A tap takes effect over the next frames; give it two before the next one.
    if (s.waitFrames > 0) {
        --s.waitFrames;
        return;
    }
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (s.stepSince < 0.0) s.stepSince = now;
    const Step& step = s.steps[s.next];
    const auto object = engine::UiDriver::Find(step.path);
    // A control that is missing, hidden or refuses the click falls through to the time check
    // below, and the next frame tries the same step again.
    if (object && object->activeInHierarchy()) {
        if (const auto result = engine::UiDriver::Click(step.path)) {
            engine::Debug::Log("[console] tapped " + step.what);
            ++s.next;
            s.stepSince = -1.0;
            // Three calls of Frame() only count this down; the fourth tries the next step.
            s.waitFrames = 3;
            return;
        }
    }
    if (now - s.stepSince >= ConsoleDriver::kStepWaitSeconds) {
        engine::Debug::LogWarning("[console] gave up: " + step.what + " did not show (" + step.path + ")");
        // Drops all remaining steps, not just this one, and Done() answers true from here on.
        s.next = s.steps.size();
    }
}

}  // namespace

std::string ConsoleDriver::ConsolePath() { return kRoot; }

std::string ConsoleDriver::TabOf(const std::string& page) {
    static const std::vector<std::pair<std::string, std::string>> tabs = {{"Self", "BtnSelf"},
                                                                          {"Memory", "BtnMemory"},
                                                                          {"Render", "BtnRender"},
                                                                          {"Log", "BtnLog"},
                                                                          {"Network", "BtnNetwork"},
                                                                          {"SaveReport", "BtnSaveReport"},
                                                                          {"ClosePerfAnalyzer", "BtnClose"},
                                                                          {"Information", "BtnInformation"},
                                                                          {"Hide", "BtnHideConsloe"}};
    for (const auto& [name, button] : tabs)
        if (name == page) return std::string(kRoot) + "/ConsoleBox/Tabs/" + button;
    // An empty result tells Install() to add no tab step.
    return {};
}

void ConsoleDriver::Install(Actions actions) {
    Uninstall();
    auto& s = S();
    s = DriverState{};
    const std::string open = std::string(kRoot) + "/TitleBox/BtnOpen";
    if (!actions.page.empty() || actions.liveLink) s.steps.push_back({open, "the floating button"});
    if (const auto tab = TabOf(actions.page); !tab.empty()) s.steps.push_back({tab, "the " + actions.page + " tab"});
    if (actions.liveLink) {
        // The report tab is added only if the page step has not opened it already. With page
        // "Memory" the list is floating button, Memory, SaveReport, LiveLink; with page
        // "SaveReport" it is floating button, SaveReport, LiveLink.
        if (actions.page != "SaveReport") s.steps.push_back({TabOf("SaveReport"), "the SaveReport tab"});
        s.steps.push_back({std::string(kRoot) + "/ConsoleBox/Pages/SaveReportConsole/BtnStartLiveLink", "LiveLink"});
    }
    if (s.steps.empty()) return;
    auto* player = engine::Player::Current();
    if (!player) return;
    s.hook = player->AddPhaseHook(engine::FramePhase::FrameEnd, [] { Frame(); });
    s.installed = true;
}

void ConsoleDriver::Uninstall() {
    auto& s = S();
    if (s.installed) {
        if (auto* player = engine::Player::Current()) player->RemovePhaseHook(s.hook);
    }
    s = DriverState{};
}

bool ConsoleDriver::Done() { return S().next >= S().steps.size(); }

}  // namespace zantrel
