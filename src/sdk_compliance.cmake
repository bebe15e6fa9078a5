# The compliance module: the account's real-name status, the play-time countdown and its notices,
# the status query, the real-name view and the alert the payment module shows. It reaches the
# account module through the core's interfaces.
zt_library(sdk_compliance DIR ${CMAKE_CURRENT_LIST_DIR}/sdk-compliance
  LIBS sdk_core sdk_account sdk_privacy engine android runtime nlohmann_json::nlohmann_json fmt::fmt)
