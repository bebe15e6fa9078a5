# The build configuration (constants and the channel settings file). The launcher and the game SDK
# agents both read it, so it stands on its own to keep the agents off the launcher.
set(build_config_dir ${CMAKE_CURRENT_LIST_DIR}/Scripts/Utils)
add_library(build_config STATIC
  ${build_config_dir}/PackageUtil.cpp ${build_config_dir}/PackageUtil.h
  ${build_config_dir}/RuntimeConfigs.cpp ${build_config_dir}/RuntimeConfigs.h
  ${build_config_dir}/LifecycleAction.h)
target_include_directories(build_config PUBLIC ${build_config_dir})
target_link_libraries(build_config PUBLIC client_services perfanalyzer engine runtime)
zt_warnings(build_config)

# The launcher (subsystem 1): engine entry, boot queue, launch screen and its task queue.
set(launcher_dir ${CMAKE_CURRENT_LIST_DIR}/Scripts/Lanuch)
add_library(launcher STATIC
  ${launcher_dir}/Launch.cpp ${launcher_dir}/Launch.h
  ${launcher_dir}/GameLaunchInfo.cpp ${launcher_dir}/GameLaunchInfo.h
  ${launcher_dir}/LaunchServices.cpp ${launcher_dir}/LaunchServices.h
  ${launcher_dir}/ILaunchAgents.h ${launcher_dir}/ILaunchAnalyzer.h ${launcher_dir}/ILaunchAssets.h
  ${launcher_dir}/LaunchWiring.cpp ${launcher_dir}/LaunchWiring.h
  ${launcher_dir}/LanuchDownloadText.cpp ${launcher_dir}/LanuchDownloadText.h
  ${launcher_dir}/ILanuchDownloadStatus.h
  ${launcher_dir}/ILanuchServerPicker.h)
target_include_directories(launcher PUBLIC ${launcher_dir})
target_link_libraries(launcher PUBLIC build_config client_services perfanalyzer sdk_agents android engine runtime)
zt_warnings(launcher)
