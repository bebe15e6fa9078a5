# The account module: login state and flows, bind and code operations, the account requests,
# the login history, the Android account bridge, the SDK-internal analytics and the public
# account API. It reaches the core through the module registry and its interfaces.
zt_library(sdk_account DIR ${CMAKE_CURRENT_LIST_DIR}/sdk-account
  LIBS sdk_core sdk_privacy engine android runtime nlohmann_json::nlohmann_json fmt::fmt)
