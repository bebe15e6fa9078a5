#include "Service/SandboxPaymentService.h"

#include "Format.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "Service/Network/Request/PostCreateTolvaOrder.h"
#include "Service/Network/Request/PostVerifyTolvaOrder.h"
#include "Service/TolvaIAP.h"
#include "Utils/IAPLogManager.h"

namespace zantrel {

namespace {

std::unique_ptr<SandboxPaymentService>& Slot() {
    static std::unique_ptr<SandboxPaymentService> instance;
    return instance;
}

std::shared_ptr<IAPLogManager> Log() { return IAPLogManager::Manager(); }

void Failed(const IAPOrder& order, const ServiceError& error) {
    const TolvaIAPError converted = WarpperServiceError::ToIAPError(error);
    TolvaIAP::NotifyPayObserver(order, OrderFlow::Failed, &converted);
}

}  // namespace

SandboxPaymentService& SandboxPaymentService::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<SandboxPaymentService>();
    return *slot;
}

void SandboxPaymentService::ResetInstance() { Slot().reset(); }

void SandboxPaymentService::Setup() {
    if (setupflag) return;
    auto& registry = ModuleRegister::Service();
    Configuration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    Network = registry.Get<IRegisterNetwork>(ServiceIdentifier::Network);
    AccountService = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
    setupflag = true;
}

void SandboxPaymentService::ExecutePay(const IAPOrder& order) {
    auto copy = order.Clone();
    copy->Status = OrderStatus::Waiting;
    copy->SetPayment(PaymentType::SandboxPay);
    if (AccountService) {
        auto profile = AccountService->Profile();
        copy->UserID = profile ? profile->UserID() : "";
    }
    Log()->Log("发起创建沙盒订单 - " + (copy->Product() ? copy->Product()->Id() : std::string()) +
               ", uid = " + copy->UserID);
    if (!Network) {
        Failed(*copy, ServiceError(-1, "核心包缺少网络模块"));
        return;
    }
    auto network = Network;
    network->Send(
        std::make_shared<PostCreateSandboxOrder>(copy->Clone()),
        ResultCallable<IAPCreateOrderRespone>(
            [copy, network](const IAPCreateOrderRespone& answer) {
                IAPCreateOrderRespone shown = answer;
                shown.PrepayId.reset();
                shown.Extra.reset();
                shown.AliPayMethod.reset();
                shown.ExtendWechat.reset();
                Log()->Log(runtime::Format("创建沙盒订单成功 - {0}", shown.ToJson().dump()));
                copy->ID = answer.OrderId;
                TolvaIAP::NotifyPayObserver(*copy, OrderFlow::Create);
                Log()->Log("发起支付沙盒订单 - " + copy->ID);
                TolvaIAP::NotifyPayObserver(*copy, OrderFlow::Paying);
                Log()->Log("发起验证沙盒订单 - " + copy->ID);
                network->Send(
                    std::make_shared<PostVerifySandboxOrderRequest>(copy->Clone()),
                    ResultCallable<IAPCreateOrderRespone>(
                        [copy](const IAPCreateOrderRespone& verified) {
                            copy->Status = OrderStatus::Success;
                            IAPCreateOrderRespone shown = verified;
                            shown.PrepayId.reset();
                            shown.Extra.reset();
                            shown.AliPayMethod.reset();
                            shown.ExtendWechat.reset();
                            Log()->Log(runtime::Format("验证沙盒订单成功 - {0}", shown.ToJson().dump()));
                            TolvaIAP::NotifyPayObserver(*copy, OrderFlow::Completed);
                        },
                        [copy](const ServiceError& error) {
                            Log()->Log(runtime::Format("验证沙盒订单失败 - {0}, {1}", error.Code(), error.Message()));
                            copy->Status = OrderStatus::Waiting;
                            Failed(*copy, error);
                        }));
            },
            [copy](const ServiceError& error) {
                Log()->Log(runtime::Format("创建沙盒订单失败 - {0}, {1}", error.Code(), error.Message()));
                Failed(*copy, error);
            }));
}

}  // namespace zantrel
