# The game SDK agents (subsystem 7): the facades through which the launcher and the game code
# reach the SDK start, the account, analytics, privacy, compliance, the lifecycle actions and
# crash reports. They read the build configuration and the time helper, and call the SDK facades
# and the outside clients.
set(sdk_agents_dir ${CMAKE_CURRENT_LIST_DIR}/Scripts/Utils/SDKAgent)
add_library(sdk_agents STATIC
  ${sdk_agents_dir}/AgentUrl.cpp ${sdk_agents_dir}/AgentUrl.h
  ${sdk_agents_dir}/CrashReportCliConfiguration.cpp ${sdk_agents_dir}/CrashReportCliConfiguration.h
  ${sdk_agents_dir}/CrashReportOptionConfiguration.cpp ${sdk_agents_dir}/CrashReportOptionConfiguration.h
  ${sdk_agents_dir}/CrashReportSDKAgent.cpp ${sdk_agents_dir}/CrashReportSDKAgent.h
  ${sdk_agents_dir}/GameLifecycleAgent.cpp ${sdk_agents_dir}/GameLifecycleAgent.h
  ${sdk_agents_dir}/TolvaComplianceAgent.cpp ${sdk_agents_dir}/TolvaComplianceAgent.h
  ${sdk_agents_dir}/TolvaDBSDKAgent.cpp ${sdk_agents_dir}/TolvaDBSDKAgent.h
  ${sdk_agents_dir}/TolvaPrivacyAgent.cpp ${sdk_agents_dir}/TolvaPrivacyAgent.h
  ${sdk_agents_dir}/TolvaSDKInitializeAgent.cpp ${sdk_agents_dir}/TolvaSDKInitializeAgent.h
  ${sdk_agents_dir}/TolvaAccount/AccountLoginResult.cpp ${sdk_agents_dir}/TolvaAccount/AccountLoginResult.h
  ${sdk_agents_dir}/TolvaAccount/IAccountSDK.h
  ${sdk_agents_dir}/TolvaAccount/BaseAccountSDK.cpp ${sdk_agents_dir}/TolvaAccount/BaseAccountSDK.h
  ${sdk_agents_dir}/TolvaAccount/MockAccountSDK.cpp ${sdk_agents_dir}/TolvaAccount/MockAccountSDK.h
  ${sdk_agents_dir}/TencentAWSSDKAgent.h
  ${sdk_agents_dir}/AttributionSDKAgent.cpp ${sdk_agents_dir}/AttributionSDKAgent.h
  ${sdk_agents_dir}/WXSDKAgent.cpp ${sdk_agents_dir}/WXSDKAgent.h
  ${sdk_agents_dir}/VibrationSDKAgent.cpp ${sdk_agents_dir}/VibrationSDKAgent.h
  ${sdk_agents_dir}/PermissionSDKAgent.cpp ${sdk_agents_dir}/PermissionSDKAgent.h
  ${sdk_agents_dir}/QRCodeAgent.cpp ${sdk_agents_dir}/QRCodeAgent.h
  ${sdk_agents_dir}/TolvaIAP/OrderInfo.cpp ${sdk_agents_dir}/TolvaIAP/OrderInfo.h ${sdk_agents_dir}/TolvaIAP/OrderContext.h
  ${sdk_agents_dir}/TolvaIAP/IIAPSDK.h ${sdk_agents_dir}/TolvaIAP/BaseIAPSDK.cpp ${sdk_agents_dir}/TolvaIAP/BaseIAPSDK.h
  ${sdk_agents_dir}/TolvaIAP/TolvaIAPSDKAgent.cpp ${sdk_agents_dir}/TolvaIAP/TolvaIAPSDKAgent.h
  ${sdk_agents_dir}/TolvaIAP/PaymentHandler.cpp ${sdk_agents_dir}/TolvaIAP/PaymentHandler.h
  ${sdk_agents_dir}/TolvaAccount/NativeAccountSDK.cpp ${sdk_agents_dir}/TolvaAccount/NativeAccountSDK.h
  ${sdk_agents_dir}/TolvaAccount/MiniGameAccountSDK.cpp ${sdk_agents_dir}/TolvaAccount/MiniGameAccountSDK.h
  ${sdk_agents_dir}/TolvaAccount/TolvaAccountSDKAgent.cpp ${sdk_agents_dir}/TolvaAccount/TolvaAccountSDKAgent.h)
target_include_directories(sdk_agents PUBLIC ${sdk_agents_dir})
target_link_libraries(sdk_agents PUBLIC sdk_account sdk_compliance sdk_iap sdk_operations sdk_core analytics sdk_privacy build_config client_services outside android engine
  runtime fmt::fmt)
zt_warnings(sdk_agents)
