#include "Player.h"

#include "ProfilerStats.h"

#include <stdexcept>

#include "Application.h"
#include "World.h"

namespace engine {

namespace {
Player* gPlayer = nullptr;
}

Player::Player(PlayerOptions options) : options_(std::move(options)) {
    if (gPlayer) throw std::logic_error("Player: another Player is running");
    if (!options_.clock) options_.clock = std::make_shared<ManualClock>();
    world_ = std::make_unique<World>(options_);
    gPlayer = this;
    Application::setTargetFrameRate(options_.targetFrameRate);
}

Player::~Player() {
    world_.reset();
    gPlayer = nullptr;
}

Player* Player::Current() { return gPlayer; }

void Player::RunFrame() { world_->RunFrame(); }

void Player::RunFrames(int n) { RunFrames(n, options_.frameStep); }

void Player::RunFrames(int n, double dtEach) {
    for (int i = 0; i < n; ++i) {
        if (ManualClock* manual = manualClock()) manual->Advance(dtEach);
        world_->RunFrame();
    }
}

void Player::Advance(double seconds) {
    ManualClock* manual = manualClock();
    if (!manual) throw std::logic_error("Player::Advance: the Player does not run on a ManualClock");
    manual->Advance(seconds);
    world_->RunFrame();
}

bool Player::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    if (pred()) return true;
    for (int i = 0; i < maxFrames; ++i) {
        RunFrames(1);
        if (pred()) return true;
    }
    return false;
}

Player::RunExit Player::Run(RunLimits limits) {
    Clock& c = clock();
    double start = c.Now();
    double next = start;
    int frames = 0;
    while (true) {
        if (Application::isQuitRequested()) return RunExit::Quit;
        if (limits.maxFrames > 0 && frames >= limits.maxFrames) return RunExit::FrameLimit;
        if (limits.maxSeconds > 0.0 && c.Now() - start >= limits.maxSeconds) return RunExit::TimeLimit;
        world_->RunFrame();
        ++frames;
        if (Application::isQuitRequested()) return RunExit::Quit;
        int fps = Application::targetFrameRate();
        if (fps <= 0) fps = options_.targetFrameRate > 0 ? options_.targetFrameRate : 60;
        next += 1.0 / fps;
        double now = c.Now();
        if (next < now - 0.25) next = now;  // far behind: do not try to catch up
        ProfilerMarkerScope wait("waitForTargetFps");
        c.SleepUntil(next);
    }
}

Player::HookToken Player::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    return world_->addHook(phase, std::move(hook));
}

void Player::RemovePhaseHook(HookToken token) { world_->removeHook(token); }

void Player::SetFocus(bool focused) { world_->setFocus(focused); }
void Player::SetPause(bool paused) { world_->setPause(paused); }
bool Player::paused() const { return world_->paused(); }
Clock& Player::clock() const { return world_->clock(); }
ManualClock* Player::manualClock() const { return dynamic_cast<ManualClock*>(&world_->clock()); }
bool Player::inFrame() const { return world_->inFrame(); }

}  // namespace engine
