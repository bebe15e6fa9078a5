#include "Service/TolvaIAP.h"

#include "Analysis/AnalysisReport.h"
#include "NotificationCenter/NotificationCenter.h"
#include "Service/NativeBridgeService.h"
#include "Utils/IAPLogManager.h"

#include <algorithm>

namespace zantrel {

namespace {

struct State {
    std::shared_ptr<iap::NativeBridgeService> bridge = std::make_shared<iap::NativeBridgeService>();
    std::string openId;
    std::vector<std::shared_ptr<IAPObserver>> observers;
};

State& TheState() {
    static State state;
    return state;
}

template <class F>
void Guarded(const char* what, F&& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        IAPLogManager::Manager()->LogError(std::string("支付回调异常 - ") + what + ": " + e.what());
    } catch (...) {
        IAPLogManager::Manager()->LogError(std::string("支付回调异常 - ") + what);
    }
}

}  // namespace

bool TolvaIAP::DebugLog() { return IAPLogManager::Manager()->Enable(); }
void TolvaIAP::SetDebugLog(bool value) { IAPLogManager::Manager()->SetEnable(value); }

std::shared_ptr<ITolvaIAPService> TolvaIAP::Service() { return TheState().bridge; }
std::shared_ptr<iap::NativeBridgeService> TolvaIAP::Bridge() { return TheState().bridge; }

const std::string& TolvaIAP::OpenId() { return TheState().openId; }
void TolvaIAP::SetOpenId(std::string openId) { TheState().openId = std::move(openId); }

void TolvaIAP::AddPayObserver(const std::shared_ptr<IAPObserver>& observer) {
    if (!observer) return;
    auto& observers = TheState().observers;
    if (std::find(observers.begin(), observers.end(), observer) == observers.end()) observers.push_back(observer);
}

void TolvaIAP::RemovePayObserver(const std::shared_ptr<IAPObserver>& observer) {
    auto& observers = TheState().observers;
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void TolvaIAP::RemoveAllPayObserver() { TheState().observers.clear(); }

std::size_t TolvaIAP::ObserverCount() { return TheState().observers.size(); }

void TolvaIAP::NotifyPayObserver(const IAPOrder& order, OrderFlow flow, const TolvaIAPError* error) {
    const auto copy = order.Clone();
    if (flow == OrderFlow::Completed || flow == OrderFlow::Failed)
        NotificationCenter::Default().Post(kPaymentProcessFinished);
    // A snapshot: observers may add or remove observers from their callbacks.
    const auto observers = TheState().observers;
    const TolvaIAPError fallback = error ? *error : TolvaIAPError(-1, "");
    for (const auto& observer : observers) {
        switch (flow) {
            case OrderFlow::Create:
                AnalysisReport::ChargeOrder(*copy);
                if (observer->OnPaymentCreatedOrderAction)
                    Guarded("OnPaymentCreatedOrderAction", [&] { observer->OnPaymentCreatedOrderAction(copy); });
                break;
            case OrderFlow::Paying:
                if (observer->OnPaymentProcessingAction)
                    Guarded("OnPaymentProcessingAction", [&] { observer->OnPaymentProcessingAction(copy); });
                break;
            case OrderFlow::Completed:
                AnalysisReport::ChargeComplete(*copy, nullptr);
                if (observer->OnPaymentCompletedAction)
                    Guarded("OnPaymentCompletedAction", [&] { observer->OnPaymentCompletedAction(copy); });
                break;
            case OrderFlow::Failed:
                AnalysisReport::ChargeComplete(*copy, error);
                if (observer->OnPaymentFailedAction)
                    Guarded("OnPaymentFailedAction", [&] { observer->OnPaymentFailedAction(copy, fallback); });
                break;
        }
    }
}

void TolvaIAP::NotifyPayOrderTemp(const IAPOrderTemp& temp) {
    const auto observers = TheState().observers;
    for (const auto& observer : observers)
        if (observer->OnMissOrderCheckSuccessAction)
            Guarded("OnMissOrderCheckSuccessAction", [&] { observer->OnMissOrderCheckSuccessAction(temp.Clone()); });
}

void TolvaIAP::Reset() {
    auto& state = TheState();
    if (state.bridge) state.bridge->Teardown();
    state.bridge = std::make_shared<iap::NativeBridgeService>();
    state.openId.clear();
    state.observers.clear();
}

}  // namespace zantrel
