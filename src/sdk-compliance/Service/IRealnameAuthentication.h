#pragma once

#include "Models/ComplianceModels.h"
#include "Network/ResultCallable.h"

#include <string>

namespace zantrel {

// What the real-name view reports to. Main thread.
class IRealnameAuthentication {
public:
    virtual ~IRealnameAuthentication() = default;
    virtual void CommitInfoAuth(const std::string& name, const std::string& idNumber,
                                ResultCallable<RealnameCerResult> callable) = 0;
    virtual void SwitchOtherAccount() = 0;
    virtual void OnSuccessAuth() = 0;
};

}  // namespace zantrel
