/*
 * Runs a purchase as a chain of asynchronous steps: product check, order creation, payment by the
 * library, then verification by the pay server. A start gives the purchase a number from
 * purchase_; callbacks carry that number and go through Current, so an answer for a finished or
 * replaced purchase changes nothing. Failures are reported to the pay observer, while innerOrder
 * is cleared when the payment-finished notification arrives. Missed receipts take a separate path
 * outside this numbering: they are verified, stored, and handed out by CheckMissReceiptQueue.
 * Setup must come before any purchase, and the bridge must be owned by a shared_ptr, since
 * callbacks reach it through weak pointers.
 */
#include "Bridge/Android/AndroidBridgeV2.h"

#include "Analysis/AnalysisReport.h"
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

namespace zantrel {

namespace {

std::shared_ptr<IAPLogManager> Log() { return IAPLogManager::Manager(); }

// An answer of the pay server as it may be logged: no payment data of the providers.
std::string Loggable(const IAPCreateOrderRespone& answer) {
    // Works on a copy, because the caller's answer still needs these fields to start the payment.
    IAPCreateOrderRespone shown = answer;
    shown.PrepayId.reset();
    shown.Extra.reset();
    shown.ExtendWechat.reset();
    shown.AliPayMethod.reset();
    return shown.ToJson().dump();
}

}  // namespace

AndroidBridgeV2::AndroidBridgeV2() = default;

// Nothing here touches the notification centre: the bridge may go at the process's end, after the
// centre itself; its handlers hold it weakly, and Teardown takes them back while both live.
AndroidBridgeV2::~AndroidBridgeV2() = default;

// The observers were added with this as their key in Setup, so the one call takes back both.
void AndroidBridgeV2::Teardown() { NotificationCenter::Default().RemoveObserverAll(this); }

// Must run on a bridge already held by a shared_ptr: before that weak_from_this gives an empty
// pointer, and both handlers would silently do nothing. A module may be absent; later steps test
// for null before they use one.
void AndroidBridgeV2::Setup() {
    auto& registry = ModuleRegister::Service();
    Network = registry.Get<IRegisterNetwork>(ServiceIdentifier::Network);
    CoreConfiguration = registry.Get<IRegisterConfiguration>(ServiceIdentifier::Configuration);
    AccountService = registry.Get<IRegisterAccountService>(ServiceIdentifier::AccountService);
    Compliance = registry.Get<IRegisterCompliance>(ServiceIdentifier::ComplianceService);
    // Loaded before the missed-receipt handler exists. An Append that came first would save its
    // one receipt over the stored list.
    _missReceipt.Load();
    std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
    NotificationCenter::Default().AddObserver(this, TolvaIAP::kPaymentProcessFinished, std::function<void()>([weak] {
                                                  if (auto self = weak.lock()) self->OnPayFinished();
                                              }));
    // The handler takes the payload as std::any. The pointer form of any_cast yields null for
    // another type instead of throwing, and OnMissReceipt then gets an empty text.
    NotificationCenter::Default().AddObserver(this, android::NativePayWrapper::kMissReceiptNotification,
                                              NotificationCenter::Handler([weak](const std::any& payload) {
                                                  auto self = weak.lock();
                                                  if (!self) return;
                                                  const std::string* text = std::any_cast<std::string>(&payload);
                                                  self->OnMissReceipt(text ? *text : std::string());
                                              }));
    // Comes last, so that a notification posted while the library starts already finds its
    // handler.
    SdkService.Setup();
}

// Ends the purchase twice over: the order goes, and the number moves on. If purchase 3 was
// running, purchase_ becomes 4, so a late answer carrying 3 is refused by Current even after the
// next purchase, number 5, has set a new order.
void AndroidBridgeV2::OnPayFinished() {
    innerOrder.reset();
    ++purchase_;
}

// The gate for late answers: the number rules out replaced purchases, the null test rules out a
// purchase whose order is gone. It returns a shared_ptr by value, so the caller's order stays
// alive even if a notification clears innerOrder meanwhile. Call it again after each wait or
// notification; an earlier result doesn't show that the purchase still runs.
std::shared_ptr<IAPOrder> AndroidBridgeV2::Current(std::uint64_t purchase) const {
    if (purchase != purchase_ || !innerOrder) {
        Log()->LogWarning("已结束的交易收到应答，已忽略");
        return nullptr;
    }
    return innerOrder;
}

// Reports the failure but leaves innerOrder and purchase_ alone; OnPayFinished is what ends the
// purchase. For an outdated number nothing is sent.
void AndroidBridgeV2::Fail(std::uint64_t purchase, const TolvaIAPError& error) {
    auto order = Current(purchase);
    if (order) TolvaIAP::NotifyPayObserver(*order, OrderFlow::Failed, &error);
}

// The number of options kept here later decides the flow in StartPaymentFlow: none refuses the
// purchase, one skips the selection page, more open it. Without a configuration module the filter
// gets -1 as its target.
void AndroidBridgeV2::UpdatePaymentOptions(const PaymentOptionList& paymentOptions) {
    _PaymentOptions = PaymentOptions::FilterForAndroid(
        paymentOptions, CoreConfiguration ? CoreConfiguration->SdkServiceTarget() : static_cast<ServiceTarget>(-1));
}

std::shared_ptr<IAPProduct> AndroidBridgeV2::SelectProduct() { return innerOrder ? innerOrder->Product() : nullptr; }

// Wraps the caller's callable so that products enter the cache before the caller sees them. The
// caller is answered even when the bridge is gone; only the caching is then skipped.
void AndroidBridgeV2::BridgeFetch(const std::vector<std::string>& ids,
                                  ResultCallable<std::vector<IAPProduct>> callable) {
    std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
    ResultCallable<std::vector<IAPProduct>> caching(
        [weak, callable](const std::vector<IAPProduct>& products) {
            // Clones are stored, so the cache shares no product with the caller. try_emplace keeps
            // an entry that already exists: a second fetch of the same id does not replace the
            // first product.
            if (auto self = weak.lock())
                for (const auto& product : products) self->_CacheProductIds.try_emplace(product.Id(), product.Clone());
            callable.InvokeSuccess(products);
        },
        [callable](const ServiceError& error) { callable.InvokeFailure(error); });
    // The time limit lies around the caching callable, so an answer dropped as late does not fill
    // the cache either.
    SdkService.FetchProductList(ids, WithTimeLimit(std::move(caching), kProductFetchSeconds, "拉取商品信息"));
}

void AndroidBridgeV2::FetchProductList(const std::vector<std::string>& productIdArray,
                                       ResultCallable<std::vector<IAPProduct>> callable) {
    BridgeFetch(productIdArray, std::move(callable));
}

// Makes sure the server configuration is up to date before the purchase starts. With no
// configuration module, or one already updated, the flow starts within this call; otherwise it
// waits for the fetch.
void AndroidBridgeV2::ExecutePay(const IAPOrder& order) {
    if (!CoreConfiguration || CoreConfiguration->IsUpdated()) {
        StartPaymentFlow(order);
        return;
    }
    // The caller's reference may be gone when the fetch answers, so both callbacks share this
    // clone.
    auto copy = order.Clone();
    std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
    CoreConfiguration->FetchServerConfig(ResultCallable<AppServerConfig>(
        [weak, copy](const AppServerConfig&) {
            Log()->Log("尝试再次获取服务配置更新成功");
            if (auto self = weak.lock()) self->StartPaymentFlow(*copy);
        },
        [copy](const ServiceError& error) {
            // Fail can't be used here: the purchase has no number yet, so the observer is told
            // directly with the cloned order. An error with the code of PackageNameInvalid is
            // exchanged for the predefined one, whatever text it brought along.
            TolvaIAPError converted = WarpperServiceError::ToIAPError(error);
            if (converted.Code() == TolvaIAPError::PackageNameInvalid().Code())
                converted = TolvaIAPError::PackageNameInvalid();
            TolvaIAP::NotifyPayObserver(*copy, OrderFlow::Failed, &converted);
        }));
}

void AndroidBridgeV2::StartPaymentFlow(const IAPOrder& order) {
    // Tested before innerOrder is replaced, so a refused order leaves a purchase that is already
    // running, and its number, as they were.
    if (_PaymentOptions.empty()) {
        Log()->LogWarning("服务后台未配置或开启任何支付功能");
        const TolvaIAPError error = TolvaIAPError::NoAnyPayment();
        TolvaIAP::NotifyPayObserver(order, OrderFlow::Failed, &error);
        return;
    }
    // The bridge works on its own clone; the user id, payment type, order id and status set later
    // do not show in the caller's order.
    innerOrder = order.Clone();
    innerOrder->Status = OrderStatus::Waiting;
    // From here on answers for the previous purchase are stale: with purchase_ going from 4 to 5,
    // a callback holding 4 gets null from Current.
    const std::uint64_t purchase = ++purchase_;
    if (AccountService) {
        auto profile = AccountService->Profile();
        // An account module without a profile clears the user id; without the module the id that
        // came with the order stays. It is set before ChargeStart so that the report carries it.
        innerOrder->UserID = profile ? profile->UserID() : "";
    }
    AnalysisReport::ChargeStart(*innerOrder);
    // With a single option there is nothing to choose, so its type is set at once and the page is
    // left out.
    if (_PaymentOptions.size() == 1) {
        innerOrder->SetPayment(_PaymentOptions.front()->Type());
        CreateTolvaOrder();
        return;
    }
    auto& page = PaymentSelectUI::Instance();
    // Set before Prepare, so that the page has its handler while it loads. shared_from_this throws
    // if no shared_ptr owns the bridge.
    page._handler = shared_from_this();
    page.Prepare();
    // Checked right after Prepare; a page that didn't load could never report a choice, and the
    // purchase would wait for one.
    if (!page.IsLoaded()) Fail(purchase, TolvaIAPError(-1, "支付方式选择页面加载失败"));
}

// The page's answer continues the flow that StartPaymentFlow left waiting. A null option is
// ignored with the page still open; a real one closes the page even if the purchase has ended
// meanwhile.
void AndroidBridgeV2::OnPaymentExecuted(std::shared_ptr<IPaymentOption> option) {
    if (!option) return;
    Log()->Log("用户选择支付方式 - " + option->Name());
    PaymentSelectUI::Instance().Close();
    if (!innerOrder) return;
    // The type must be in the order before CreateTolvaOrder, which sends a clone of the order to
    // the server.
    innerOrder->SetPayment(option->Type());
    CreateTolvaOrder();
}

void AndroidBridgeV2::OnCancelledFromUI() {
    Log()->Log("用户取消选择支付方式 UI 交互");
    PaymentSelectUI::Instance().Close();
    if (!innerOrder) return;
    const TolvaIAPError error = TolvaIAPError::Cancelled();
    // Held locally because the notification may lead to OnPayFinished, which resets innerOrder
    // while the observer still uses the order.
    auto order = innerOrder;
    TolvaIAP::NotifyPayObserver(*order, OrderFlow::Failed, &error);
}

// Fixes the current number once and hands it to every later step. The request is the continuation
// of CheckProductInfo, so no order is created for a product that failed the check.
void AndroidBridgeV2::CreateTolvaOrder() {
    Log()->Log("开始创建订单流程");
    const std::uint64_t purchase = purchase_;
    std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
    CheckProductInfo(purchase, [weak, purchase] {
        auto self = weak.lock();
        if (!self) return;
        // Asked again because the product check may have waited for the library, and the purchase
        // may have ended by then.
        auto order = self->Current(purchase);
        if (!order) return;
        if (!self->Network) {
            self->Fail(purchase, TolvaIAPError(-1, "核心包缺少网络模块"));
            return;
        }
        // The request gets its own clone, so later changes to the running order do not reach it.
        self->Network->Send(std::make_shared<PostCreateTolvaOrder>(order->Clone()),
                            ResultCallable<IAPCreateOrderRespone>(
                                [weak, purchase](const IAPCreateOrderRespone& answer) {
                                    auto self = weak.lock();
                                    if (!self) return;
                                    auto order = self->Current(purchase);
                                    if (!order) return;
                                    // Stored before the Create notification so that the observer
                                    // already sees the server's order id; verification logs it
                                    // too.
                                    order->ID = answer.OrderId;
                                    Log()->Log("创建订单成功 - " + answer.OrderId);
                                    TolvaIAP::NotifyPayObserver(*order, OrderFlow::Create);
                                    // The observer may have ended the purchase during the
                                    // notification; ExecutePayment asks Current first and then
                                    // does nothing.
                                    self->ExecutePayment(purchase, answer);
                                },
                                [weak, purchase](const ServiceError& error) {
                                    if (auto self = weak.lock()) self->OnCreateFailed(purchase, error);
                                }));
    });
}

// Calls next only once the order has a product with a positive price and a quantity of at least 1;
// otherwise it reports a failure or, for a stale purchase, stays silent. Provider products take
// their data from the cache or the library, others are judged as they came. next may run inside
// this call or later, from the library's answer.
void AndroidBridgeV2::CheckProductInfo(std::uint64_t purchase, std::function<void()> next) {
    Log()->Log("检查商品数据信息");
    auto order = Current(purchase);
    if (!order) return;
    auto product = order->Product();
    if (order->Quantity() < 1) {
        Log()->LogWarning("得到的商品数据异常，请检查商品数据后重试。");
        Fail(purchase, TolvaIAPError::ProductDataInvalid());
        return;
    }
    if (product && product->IsProviderProduct()) {
        Log()->Log("当前为渠道商品，尝试获取商品数据");
        if (auto cached = _CacheProductIds.find(product->Id()); cached != _CacheProductIds.end()) {
            Log()->Log("当前商品数据已缓存，直接使用");
            // value_or(0) turns a price that CheckedPrice can't give into 0, so a missing price
            // and a price of 0 are refused by the same test.
            if (cached->second->CheckedPrice().value_or(0) <= 0) {
                Fail(purchase, TolvaIAPError::ProductDataInvalid());
                return;
            }
            // Cloned so that changes to the order's product leave the cache entry alone.
            order->UpdateProduct(cached->second->Clone());
            next();
            return;
        }
        Log()->Log("当前商品数据未缓存，尝试从渠道商服务端获取");
        std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
        BridgeFetch({product->Id()}, ResultCallable<std::vector<IAPProduct>>(
                                         [weak, purchase, next](const std::vector<IAPProduct>& products) {
                                             Log()->Log(runtime::Format("获取商品数据成功 - {0} 条", products.size()));
                                             auto self = weak.lock();
                                             if (!self) return;
                                             // The wait for the library can be long, so the order
                                             // is fetched anew instead of being captured.
                                             auto order = self->Current(purchase);
                                             if (!order) return;
                                             // The provider's price must be a positive whole amount.
                                             if (products.empty() || products.front().Id().empty() ||
                                                 products.front().CheckedPrice().value_or(0) <= 0) {
                                                 self->Fail(purchase, TolvaIAPError::ProductDataInvalid());
                                                 return;
                                             }
                                             // Only one id was asked for, so the first product is
                                             // taken. It replaces the one in the order, and the
                                             // provider's data is what goes to the server.
                                             order->UpdateProduct(products.front().Clone());
                                             next();
                                         },
                                         [weak, purchase](const ServiceError& error) {
                                             Log()->LogWarning(runtime::Format("获取商品数据失败 - {0}, {1}",
                                                                               error.Code(), error.Message()));
                                             if (auto self = weak.lock())
                                                 self->Fail(purchase, WarpperServiceError::ToIAPError(error));
                                         }));
        return;
    }
    // A null product also ends up here, since the provider branch needs one; the null test must
    // stay first, as the other two read the product.
    if (!product || product->Id().empty() || product->CheckedPrice().value_or(0) <= 0) {
        Log()->LogWarning("得到的商品数据异常，请检查商品数据后重试。");
        Fail(purchase, TolvaIAPError::ProductDataInvalid());
        return;
    }
    Log()->Log("当前为自定义商品，继续流程");
    next();
}

// Chooses between the pay-limit alert and a plain failure. The alert needs code 40021, a
// compliance module and the mainland target; 40021 with another target is converted like other
// errors.
void AndroidBridgeV2::OnCreateFailed(std::uint64_t purchase, const ServiceError& error) {
    auto order = Current(purchase);
    if (!order) return;
    const bool mainland = CoreConfiguration && CoreConfiguration->SdkServiceTarget() == ServiceTarget::Mainland;
    if (error.Code() == kPayLimitCode && Compliance && mainland) {
        // Looked up again: the alert needs the module as it is now.
        auto compliance = ModuleRegister::Service().Get<IRegisterCompliance>(ServiceIdentifier::ComplianceService);
        if (!compliance) {
            Log()->LogWarning("没有可弹窗模块");
            Fail(purchase, TolvaIAPError::LineOfLimit());
            return;
        }
        std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
        // The failure is held back until the alert's callback runs, so the user reads the message
        // first. If OpenAlert returns false it is reported at once, since the purchase would
        // otherwise wait for a button nobody sees.
        const bool shown = compliance->OpenAlert("健康系统提示", error.Message(), "我知道了", [weak, purchase] {
            if (auto self = weak.lock()) self->Fail(purchase, TolvaIAPError::LineOfLimit());
        });
        if (!shown) {
            Log()->LogWarning("支付额度限制提示无法显示");
            Fail(purchase, TolvaIAPError::LineOfLimit());
        }
        return;
    }
    Log()->Log(runtime::Format("创建订单失败 - {0}, {1}", error.Code(), error.Message()));
    Fail(purchase, WarpperServiceError::ToIAPError(error));
}

// Announces the Paying step, then hands the order and the server's answer to the pay library;
// success leads on to VerifyTolvaOrder.
void AndroidBridgeV2::ExecutePayment(std::uint64_t purchase, const IAPCreateOrderRespone& answer) {
    auto order = Current(purchase);
    if (!order) return;
    Log()->Log(runtime::Format("开始执行支付流程 - {0}", to_string(order->Payment())));
    TolvaIAP::NotifyPayObserver(*order, OrderFlow::Paying);
    // The observer may have ended the purchase during the notification; without this second test
    // the library would still open a payment for it.
    if (!Current(purchase)) return;
    std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
    // Copied for the error callback, which needs the method to read the code and may run after the
    // order is gone.
    const PaymentType method = order->Payment();
    ResultCallable<AndroidPaymentDetails> paid(
        [weak, purchase](const AndroidPaymentDetails& details) {
            Log()->Log("用户支付成功");
            if (auto self = weak.lock()) self->VerifyTolvaOrder(purchase, details);
        },
        [weak, purchase, method](const ServiceError& error) {
            Log()->Log(runtime::Format("用户支付失败 - {0}, {1}", error.Code(), error.Message()));
            auto self = weak.lock();
            if (!self) return;
            // Code -2003 counts as a cancellation for every method, 6001 for Alipay alone: 6001
            // from WeChat Pay is converted as an ordinary error.
            const bool cancelled = error.Code() == -2003 || (method == PaymentType::AliPay && error.Code() == 6001);
            self->Fail(purchase, cancelled ? TolvaIAPError::Cancelled() : WarpperServiceError::ToIAPError(error));
        });
    SdkService.ExecutePayment(*order, answer, WithTimeLimit(std::move(paid), kPaymentSeconds, "支付"));
}

// Has the server confirm what the library reported as paid. Both outcomes are announced as
// Completed; the order's status tells them apart, Success when confirmed and Waiting when
// verification failed.
void AndroidBridgeV2::VerifyTolvaOrder(std::uint64_t purchase, const AndroidPaymentDetails& details) {
    auto order = Current(purchase);
    if (!order) return;
    Log()->Log("发起验证订单 - " + order->ID);
    if (!Network) {
        Fail(purchase, TolvaIAPError(-1, "核心包缺少网络模块"));
        return;
    }
    std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
    Network->Send(std::make_shared<PostVerifyTolvaOrder>(*order, details),
                  ResultCallable<IAPCreateOrderRespone>(
                      [weak, purchase, receipt = details.ReceiptValue](const IAPCreateOrderRespone& answer) {
                          auto self = weak.lock();
                          if (!self) return;
                          auto order = self->Current(purchase);
                          if (!order) return;
                          order->Status = OrderStatus::Success;
                          Log()->Log(runtime::Format("验证订单成功 - {0}", Loggable(answer)));
                          // The library may close the payment only after the server has confirmed
                          // it; closed earlier, it would have no reason to post the receipt again
                          // after a failed verification.
                          self->SdkService.FinishOrderStatus(receipt);
                          TolvaIAP::NotifyPayObserver(*order, OrderFlow::Completed);
                      },
                      [weak, purchase](const ServiceError& error) {
                          Log()->Log(runtime::Format("验证订单失败 - {0}, {1}", error.Code(), error.Message()));
                          auto self = weak.lock();
                          if (!self) return;
                          auto order = self->Current(purchase);
                          if (!order) return;
                          // Not finished: the library posts the receipt again as missed.
                          order->Status = OrderStatus::Waiting;
                          TolvaIAP::NotifyPayObserver(*order, OrderFlow::Completed);
                      }));
}

// Verifies receipts left over from earlier payments. They belong to no running purchase, so no
// number is checked and the pay observer hears nothing. Reading is all or nothing: one entry that
// throws drops the whole payload.
void AndroidBridgeV2::OnMissReceipt(const std::string& payload) {
    std::vector<IAPReceipt> receipts;
    try {
        const runtime::Json list = runtime::Json::parse(payload);
        if (!list.is_array()) throw std::invalid_argument("not a JSON array");
        for (const auto& item : list) receipts.push_back(IAPReceipt::FromJson(item));
    } catch (const std::exception& e) {
        // The payload holds receipts: only the reading error is logged.
        Log()->LogError(runtime::Format("遗漏的凭据组解析失败 - {0}", e.what()));
        return;
    }
    if (receipts.empty()) return;
    std::string ids;
    for (const auto& receipt : receipts) ids += (ids.empty() ? "" : ", ") + receipt.Id;
    Log()->Log(runtime::Format("开始向服务端验证 {0} 条漏单收据，详细：{1}", receipts.size(), ids));
    if (!Network) return;
    std::weak_ptr<AndroidBridgeV2> weak = weak_from_this();
    // One request per receipt, so a failure of one does not hold up the others.
    for (const auto& receipt : receipts) {
        Network->Send(std::make_shared<PostVerifyTolvaOrder>(PaymentType::GooglePay, receipt),
                      ResultCallable<IAPCreateOrderRespone>(
                          [weak, receipt](const IAPCreateOrderRespone& answer) {
                              Log()->Log(runtime::Format("验证收据 {0} 成功 - {1}", receipt.Id, Loggable(answer)));
                              auto self = weak.lock();
                              if (!self) return;
                              // Kept before the library forgets it, so a crash in between loses nothing.
                              bool known = false;
                              // The same receipt can be posted more than once, so it is kept only
                              // if its id is not stored yet. The library is told to finish it
                              // either way.
                              for (const auto& kept : self->_missReceipt.Receipts())
                                  known = known || kept.Id == receipt.Id;
                              if (!known) self->_missReceipt.Append(receipt);
                              self->SdkService.FinishOrderStatus(receipt.ReceiptValue);
                          },
                          [receipt](const ServiceError& error) {
                              Log()->Log(runtime::Format("验证收据 {0} 失败 - {1}, {2}", receipt.Id, error.Code(),
                                                         error.Message()));
                          }));
    }
}

// Starts the library's check, then hands the stored receipts to the registered handlers. TakeAll
// empties the store and saves that before the handlers run, so a handler that calls back in here
// does not get the same receipts twice.
void AndroidBridgeV2::CheckMissReceiptQueue() {
    SdkService.CheckMissReceiptQueue();
    if (_missReceipt.Receipts().empty()) return;
    const std::vector<IAPReceipt> receipts = _missReceipt.TakeAll();
    TolvaIAP::Bridge()->InvokeMissReceiptHandlers(receipts);
}

}  // namespace zantrel
