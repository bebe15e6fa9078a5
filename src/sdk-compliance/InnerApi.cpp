/*
 * Sends certification and status requests straight to the network module and broadcasts the
 * outcome through the service's observers, without opening a view.
 */
#include "InnerApi.h"

#include "ModuleRegister/IRegisterNetwork.h"
#include "Network/ComplianceRequests.h"
#include "Service/AntiAddictionService.h"

namespace zantrel {

InnerApi::InnerApi(std::shared_ptr<AntiAddictionService> service) : AntiService(std::move(service)) {}

namespace {
// Both callbacks hold the service weakly, so an answer that arrives after the service is gone is
// dropped.
ResultCallable<RealnameCerResult> Poster(std::weak_ptr<AntiAddictionService> weak, bool keepModel) {
    return ResultCallable<RealnameCerResult>(
        [weak, keepModel](const RealnameCerResult& result) {
            auto service = weak.lock();
            if (!service) return;
            auto model = result.Clone();
            // Stored before the broadcast, so an observer that reads CerModel already sees the new
            // status. A plain status query passes false and leaves the module's model as it was.
            if (keepModel) service->CerModel = model;
            service->PostCerModelResult(model, nullptr);
        },
        [weak](const ServiceError& error) {
            if (auto service = weak.lock())
                service->PostCerModelResult(nullptr, TComplianceErrorExtensions::ToTComplianceError(&error));
        });
}
}  // namespace

void InnerApi::ExecuteRealnameCertification(const RealnameInfo& info) {
    auto network = AntiService->Network();
    if (!network) {
        AntiService->PostCerModelResult(nullptr, std::make_shared<TComplianceError>(-1, "网络模块不可用"));
        return;
    }
    // The request takes the name first, while RealnameInfo's constructor takes the ID number
    // first; both are strings, so the compiler would not notice a swap.
    network->Send(std::make_shared<PostRealnameCerRequest>(info.Realname, info.IdCardNumber),
                  Poster(AntiService, true));
}

void InnerApi::FetchRealnameCertificationResult() {
    auto network = AntiService->Network();
    if (!network) {
        AntiService->PostCerModelResult(nullptr, std::make_shared<TComplianceError>(-1, "网络模块不可用"));
        return;
    }
    network->Send(std::make_shared<PostAntiHeartbeatRequest>(), Poster(AntiService, false));
}

void InnerApi::StartChildProtectionRules() { AntiService->StartChildProtectionRules(); }

}  // namespace zantrel
