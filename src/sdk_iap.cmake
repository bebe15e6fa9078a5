# The payment module: records, the purchase flow over the pay server and the Android pay
# library, payment options and the selection page, missed receipts, sandbox payments. It
# reports through the account module's internal analytics.
zt_library(sdk_iap DIR ${CMAKE_CURRENT_LIST_DIR}/sdk-iap PUBLIC_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/sdk-iap/Core
  LIBS sdk_account sdk_core engine android runtime nlohmann_json::nlohmann_json fmt::fmt)
