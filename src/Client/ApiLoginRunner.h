#pragma once

#include "ClientOptions.h"

#include <functional>
#include <memory>
#include <string>

#include "LaunchServices.h"

namespace zantrel {

// --api-login: the client logs in as a game with its own screens would. Once the privacy task
// is done, it starts the SDK through the SDK start agent and sends the login through the account
// API; the boot goes on only when the answer is in, logged as
// "[account] api login: Success uid=<id>" or "[account] api login: Failed <code> <message>".
// --api-cooldown gives the login a deletion-cooldown hook: "revoke" revokes the deletion and goes
// on, "break" stops the login. Main thread only.
class ApiLoginRunner {
public:
    // The launcher's agents with the login after the privacy step: `agents` runs the agreement,
    // then the login runs, then the privacy task completes.
    static std::shared_ptr<ILaunchAgents> Wrap(std::shared_ptr<ILaunchAgents> agents, ApiLoginOption login,
                                               std::string cooldown);

    // The login itself, then done() (the privacy step's completion).
    static void Run(const ApiLoginOption& login, const std::string& cooldown, bool isRelease,
                    std::function<void()> done);
};

}  // namespace zantrel
