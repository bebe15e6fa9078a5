#pragma once

#include "Model/OrderStatus.h"

#include <cstdint>
#include <string>

namespace zantrel {

// The order as the game code sees it in its payment callbacks.
class OrderInfo {
public:
    std::int64_t playerId = 0;
    std::string playerName;
    std::string serverName;
    std::string productId;
    std::string productName;
    std::int32_t productPrice = 0;  // minor units
    std::string productImgUrl;
    std::string productImgMsgUrl;
    std::string productDesc;
    std::string extraInfo;
    OrderStatus status = static_cast<OrderStatus>(0);  // 0 until the first notice
    std::string orderId;
    std::int32_t errorCode = 0;
    std::string errorMessage;

    // "status: {0} orderId: {1} {2} {3}\nplayerId: {4} productId: {5} productName: {6} productPrice: {7}"
    std::string ToString() const;
};

}  // namespace zantrel
