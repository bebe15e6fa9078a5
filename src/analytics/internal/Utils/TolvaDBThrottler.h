#pragma once

#include <memory>

#include "Behaviour.h"
#include "Routine.h"

namespace zantrel::tolvadb {

// The host "TolvaDB_Throttler" (kept across scene loads) that runs the waits of every Throttler.
// Made on first use, and again when it was destroyed. Main thread.
class TolvaDBThrottler : public engine::Behaviour {
public:
    static constexpr const char* kHostName = "TolvaDB_Throttler";

    static std::shared_ptr<TolvaDBThrottler> Instance();

    using engine::Behaviour::Start;  // the frame loop's Start, beside the routine starter below
    // Runs the routine on the host.
    engine::RoutineHandle Start(engine::Routine routine);
};

}  // namespace zantrel::tolvadb
