#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Routine.h"

namespace zantrel {

// One run of the game-info fetch of the launch task GameInfo: attempts of one GET each (5 s
// time-out) parsed into GameServerUtil, the switch to the review file when this client is the one
// under review, and at most three failed attempts. The routines run on the launch screen and end
// with their callback; each takes the object by shared pointer, so it lives as long as they run.
// Main thread only.
class GameInfoConnect {
public:
    static constexpr int kTimeoutSeconds = 5;
    static constexpr int kMaxReLogin = 2;  // failed attempts before the last one

    // onAttemptSucceeded reports the login step "ConnectGameInfo" (12); may be empty.
    explicit GameInfoConnect(std::function<void()> onAttemptSucceeded = {});

    int reLoginCount = 0;    // failed attempts so far
    bool isShenHe = false;   // the review file has been fetched
    float checkUseTime = 0;  // start of the current fetch (real time since start)

    // Attempts until the record is read (and, for the client under review, the review file too)
    // or three attempts failed; then onComplete(success) once.
    static engine::Routine LoginGameInfo(std::shared_ptr<GameInfoConnect> self, std::function<void(bool)> onComplete);
    // One attempt: fetch and parse; *ok tells the outcome.
    static engine::Routine ConnectGameInfo(std::shared_ptr<GameInfoConnect> self, std::shared_ptr<bool> ok);
    // One GET of the game-info URL; callBack gets the body, and its exception fails the fetch.
    static engine::Routine FetchServerConfigAsync(std::function<void(const std::string&)> callBack,
                                                  std::shared_ptr<bool> ok);

private:
    std::function<void()> onAttemptSucceeded_;
};

}  // namespace zantrel
