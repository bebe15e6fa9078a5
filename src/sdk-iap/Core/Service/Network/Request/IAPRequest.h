#pragma once

#include "Json.h"
#include "Model/IAPCreateOrderRespone.h"
#include "Model/IAPOrder.h"
#include "Network/TolvaRequestAbstract.h"

#include <string>

namespace zantrel {

// What every pay-server request shares: POST with the app id and the signing headers.
template <class T = IAPCreateOrderRespone>
class IAPRequest : public TolvaRequestAbstract<T> {
public:
    std::string Method() const override { return "POST"; }
    bool AppID() const override { return true; }
    bool Signature() const override { return true; }
};

namespace iap_request {
// The body keys of an order the create requests share, in order: "game_area",
// "game_nickname", "game_uid", "money" (the unit price read as an integer and written again),
// "currency" (when asked), "product_id", "product_name", "quantity".
runtime::Json PayerAndProduct(const IAPOrder& order, bool withCurrency);
}  // namespace iap_request

}  // namespace zantrel
