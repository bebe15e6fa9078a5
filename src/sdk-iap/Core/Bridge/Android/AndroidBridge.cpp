#include "Bridge/Android/AndroidBridge.h"

#include "Format.h"
#include "ModuleRegister/ModuleRegister.h"
#include "ModuleRegister/ServiceIdentifier.h"
#include "NativePayWrapper.h"
#include "NotificationCenter/NotificationCenter.h"
#include "Service/Network/Request/PostCreateTolvaOrder.h"
#include "Service/Network/Request/PostVerifyTolvaOrder.h"
#include "Service/NativeBridgeService.h"
#include "Service/PaymentOptions/PaymentOptions.h"
#include "Service/PaymentOptions/PaymentSelectUI.h"
#include "Service/TolvaIAP.h"
#include "Utils/IAPLogManager.h"
#include "Utils/TimeLimit.h"

#include <any>

namespace zantrel::iap {

namespace {
std::shared_ptr<IAPLogManager> Log() { return IAPLogManager::Manager(); }
}  // namespace

AndroidBridge::~AndroidBridge() = default;

void AndroidBridge::Teardown() { NotificationCenter::Default().RemoveObserverAll(this); }

void AndroidBridge::Setup() {
    auto& registry = ModuleRegister::Service();
    Network = registry.Get<IRegisterNetwork>(ServiceIdentifier::Network);
    CoreConfiguration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    AccountService = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
    Compliance = registry.Get<IRegisterCompliance>(ServiceIdentifier::ComplianceService);
    _missReceipt.Load();
    std::weak_ptr<AndroidBridge> weak = weak_from_this();
    NotificationCenter::Default().AddObserver(
        this, android::NativePayWrapper::kMissReceiptNotification,
        NotificationCenter::Handler([weak](const std::any& payload) {
            auto self = weak.lock();
            const std::string* text = std::any_cast<std::string>(&payload);
            if (!self || !text) return;
            std::vector<IAPReceipt> receipts;
            try {
                for (const auto& item : runtime::Json::parse(*text)) receipts.push_back(IAPReceipt::FromJson(item));
            } catch (const std::exception& e) {
                Log()->LogError(runtime::Format("遗漏的凭据组解析失败 - {0}", e.what()));
                return;
            }
            if (!self->Network) return;
            for (const auto& receipt : receipts)
                self->Network->Send(
                    std::make_shared<PostVerifyTolvaOrder>(PaymentType::GooglePay, receipt),
                    ResultCallable<IAPCreateOrderRespone>([weak, receipt](const IAPCreateOrderRespone&) {
                        auto self = weak.lock();
                        if (!self) return;
                        self->_missReceipt.Append(receipt);
                        self->SdkService.FinishOrderStatus(receipt.ReceiptValue);
                    }));
        }));
    SdkService.Setup();
}

void AndroidBridge::UpdatePaymentOptions(const PaymentOptionList& paymentOptions) {
    _PaymentOptions = PaymentOptions::FilterForAndroid(
        paymentOptions, CoreConfiguration ? CoreConfiguration->SdkServiceTarget() : static_cast<ServiceTarget>(-1));
}

void AndroidBridge::FetchProductList(const std::vector<std::string>& productIdArray,
                                     ResultCallable<std::vector<IAPProduct>> callable) {
    std::weak_ptr<AndroidBridge> weak = weak_from_this();
    ResultCallable<std::vector<IAPProduct>> caching(
        [weak, callable](const std::vector<IAPProduct>& products) {
            if (auto self = weak.lock())
                for (const auto& product : products) self->_CacheProductIds.try_emplace(product.Id(), product.Clone());
            callable.InvokeSuccess(products);
        },
        [callable](const ServiceError& error) { callable.InvokeFailure(error); });
    SdkService.FetchProductList(productIdArray, WithTimeLimit(std::move(caching), 30.0, "拉取商品信息"));
}

void AndroidBridge::CheckMissReceiptQueue() {
    if (_missReceipt.Receipts().empty()) return;
    TolvaIAP::Bridge()->InvokeMissReceiptHandlers(_missReceipt.TakeAll());
}

void AndroidBridge::Fail(const TolvaIAPError& error) {
    if (!innerOrder) return;
    auto order = innerOrder;
    TolvaIAP::NotifyPayObserver(*order, OrderFlow::Failed, &error);
}

void AndroidBridge::ExecutePay(const IAPOrder& order) {
    innerOrder = order.Clone();
    innerOrder->Status = OrderStatus::Waiting;
    if (AccountService) {
        auto profile = AccountService->Profile();
        innerOrder->UserID = profile ? profile->UserID() : "";
    }
    if (_PaymentOptions.empty()) {
        Log()->LogWarning("服务后台未配置或开启任何支付功能");
        Fail(TolvaIAPError::NoAnyPayment());
        return;
    }
    if (_PaymentOptions.size() == 1) {
        innerOrder->SetPayment(_PaymentOptions.front()->Type());
        CreateTolvaOrder(false);
        return;
    }
    auto& page = PaymentSelectUI::Instance();
    page._handler = shared_from_this();
    page.Prepare();
    if (!page.IsLoaded()) Fail(TolvaIAPError(-1, "支付方式选择页面加载失败"));
}

void AndroidBridge::OnPaymentExecuted(std::shared_ptr<IPaymentOption> option) {
    if (!option || !innerOrder) return;
    PaymentSelectUI::Instance().Close();
    innerOrder->SetPayment(option->Type());
    CreateTolvaOrder(true);
}

void AndroidBridge::OnCancelledFromUI() { Fail(TolvaIAPError::Cancelled()); }

void AndroidBridge::CreateTolvaOrder(bool afterPage) {
    auto order = innerOrder;
    auto product = order->Product();
    if (!product || product->Id().empty() ||
        (!product->IsProviderProduct() && product->CheckedPrice().value_or(0) <= 0) || order->Quantity() < 1) {
        Fail(TolvaIAPError::ProductDataInvalid());
        return;
    }
    if (product->IsProviderProduct()) {
        auto cached = _CacheProductIds.find(product->Id());
        if (cached == _CacheProductIds.end() || cached->second->CheckedPrice().value_or(0) <= 0) {
            Fail(TolvaIAPError::ProductDataInvalid());
            return;
        }
        order->UpdateProduct(cached->second->Clone());
    }
    if (!Network) {
        Fail(TolvaIAPError(-1, "核心包缺少网络模块"));
        return;
    }
    std::weak_ptr<AndroidBridge> weak = weak_from_this();
    Network->Send(
        std::make_shared<PostCreateTolvaOrder>(order->Clone()),
        ResultCallable<IAPCreateOrderRespone>(
            [weak, order](const IAPCreateOrderRespone& answer) {
                auto self = weak.lock();
                if (!self || self->innerOrder != order) return;
                order->ID = answer.OrderId;
                TolvaIAP::NotifyPayObserver(*order, OrderFlow::Create);
                self->ExecutePayment(answer);
            },
            [weak, order, afterPage](const ServiceError& error) {
                auto self = weak.lock();
                if (!self || self->innerOrder != order) return;
                const bool mainland =
                    self->CoreConfiguration && self->CoreConfiguration->SdkServiceTarget() == ServiceTarget::Mainland;
                if (error.Code() == 40021 && afterPage && self->Compliance && mainland) {
                    auto compliance =
                        ModuleRegister::Service().Get<IRegisterCompliance>(ServiceIdentifier::ComplianceService);
                    const bool shown =
                        compliance && compliance->OpenAlert("健康系统提示", error.Message(), "我知道了", [weak, order] {
                            auto self = weak.lock();
                            if (self && self->innerOrder == order) self->Fail(TolvaIAPError::LineOfLimit());
                        });
                    if (!shown) self->Fail(TolvaIAPError::LineOfLimit());
                    return;
                }
                self->Fail(WarpperServiceError::ToIAPError(error));
            }));
}

void AndroidBridge::ExecutePayment(const IAPCreateOrderRespone& answer) {
    auto order = innerOrder;
    TolvaIAP::NotifyPayObserver(*order, OrderFlow::Paying);
    std::weak_ptr<AndroidBridge> weak = weak_from_this();
    ResultCallable<AndroidPaymentDetails> paid(
        [weak, order](const AndroidPaymentDetails& details) {
            auto self = weak.lock();
            if (!self || self->innerOrder != order || !self->Network) return;
            self->Network->Send(std::make_shared<PostVerifyTolvaOrder>(*order, details),
                                ResultCallable<IAPCreateOrderRespone>(
                                    [weak, order, receipt = details.ReceiptValue](const IAPCreateOrderRespone&) {
                                        auto self = weak.lock();
                                        if (!self || self->innerOrder != order) return;
                                        order->Status = OrderStatus::Success;
                                        self->SdkService.FinishOrderStatus(receipt);
                                        TolvaIAP::NotifyPayObserver(*order, OrderFlow::Completed);
                                    },
                                    [weak, order](const ServiceError&) {
                                        auto self = weak.lock();
                                        if (!self || self->innerOrder != order) return;
                                        order->Status = OrderStatus::Waiting;
                                        TolvaIAP::NotifyPayObserver(*order, OrderFlow::Completed);
                                    }));
        },
        [weak, order](const ServiceError& error) {
            auto self = weak.lock();
            if (!self || self->innerOrder != order) return;
            self->Fail(error.Code() == -2003 ? TolvaIAPError::Cancelled() : WarpperServiceError::ToIAPError(error));
        });
    SdkService.ExecutePayment(*order, answer, WithTimeLimit(std::move(paid), 600.0, "支付"));
}

}  // namespace zantrel::iap
