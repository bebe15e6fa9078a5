#include "OrderInfo.h"

#include "Format.h"

namespace zantrel {

std::string OrderInfo::ToString() const {
    return runtime::Format(
        "status: {0} orderId: {1} {2} {3}\nplayerId: {4} productId: {5} productName: {6} productPrice: {7}",
        to_string(status), orderId, errorCode, errorMessage, playerId, productId, productName, productPrice);
}

}  // namespace zantrel
