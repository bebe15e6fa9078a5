#include "TolvaCompliance.h"

#include "ModuleRegister/ModuleRegister.h"

namespace zantrel {

namespace {
struct Context {
    std::shared_ptr<AntiAddictionService> service = std::make_shared<AntiAddictionService>();
    InnerApi api{service};
};
std::unique_ptr<Context>& Slot() {
    static std::unique_ptr<Context> context = std::make_unique<Context>();
    return context;
}
}  // namespace

void TolvaCompliance::PreLoadRuntimeAntiServiceModule() { ModuleRegister::Service().Register(AntiService()); }
void TolvaCompliance::ExecuteAntiAddiction() { AntiService()->StartCheckAntiAddiction(); }

std::shared_ptr<RealnameCerResult> TolvaCompliance::GetCurrentRealnameCer() {
    auto service = AntiService();
    if (!service->CerModel) return nullptr;
    auto copy = service->CerModel->Clone();
    copy->RemainTime = copy->IsAdult ? -1 : service->PService.GetTimerSeconds();
    return copy;
}

void TolvaCompliance::AddObserver(const std::shared_ptr<AntiAddictionObserver>& observer) {
    AntiService()->AddObserver(observer);
}
void TolvaCompliance::RemoveObserver(const std::shared_ptr<AntiAddictionObserver>& observer) {
    AntiService()->RemoveObserver(observer);
}
void TolvaCompliance::RemoveAllObserver() { AntiService()->RemoveAllObserver(); }
InnerApi& TolvaCompliance::API() { return Slot()->api; }
std::shared_ptr<AntiAddictionService> TolvaCompliance::AntiService() { return Slot()->service; }
void TolvaCompliance::Reset() {
    Slot()->service->Detach();
    Slot() = std::make_unique<Context>();
}

}  // namespace zantrel
