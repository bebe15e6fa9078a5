# Game-code asset services of subsystem 1: CSV tables, the audio and template pools, and the asset
# debugger link. They belong to the launcher library (launcher.cmake, launcher_assets.cmake).
if(NOT TARGET launcher)
  add_library(launcher STATIC)
  zt_warnings(launcher)
endif()
set(zt_pools_dir ${CMAKE_CURRENT_LIST_DIR}/Scripts/Asset)
target_sources(launcher PRIVATE
  ${zt_pools_dir}/AssetCsvManager.cpp
  ${zt_pools_dir}/AssetCsvManager.h
  ${zt_pools_dir}/CsvData.h
  ${zt_pools_dir}/CsvRow.cpp
  ${zt_pools_dir}/CsvRow.h
  ${zt_pools_dir}/CsvValue.cpp
  ${zt_pools_dir}/CsvValue.h
  ${zt_pools_dir}/AudioTypeEnum.cpp
  ${zt_pools_dir}/AudioTypeEnum.h
  ${zt_pools_dir}/PlayAudioData.cpp
  ${zt_pools_dir}/PlayAudioData.h
  ${zt_pools_dir}/AudioPoolManager.cpp
  ${zt_pools_dir}/AudioPoolManager.h
  ${zt_pools_dir}/TemplatePoolManager.cpp
  ${zt_pools_dir}/TemplatePoolManager.h
  ${zt_pools_dir}/Debugger/DebugAssetInfo.h
  ${zt_pools_dir}/Debugger/DebugAssetState.cpp
  ${zt_pools_dir}/Debugger/DebugAssetState.h
  ${zt_pools_dir}/Debugger/DebugBundleInfo.h
  ${zt_pools_dir}/Debugger/DebugReport.cpp
  ${zt_pools_dir}/Debugger/DebugReport.h
  ${zt_pools_dir}/Debugger/DebugReportCollection.h
  ${zt_pools_dir}/Debugger/DebuggerCommand.cpp
  ${zt_pools_dir}/Debugger/DebuggerCommand.h
  ${zt_pools_dir}/Debugger/DebuggerDefine.cpp
  ${zt_pools_dir}/Debugger/DebuggerDefine.h
  ${zt_pools_dir}/Debugger/DebuggerEditorConnection.cpp
  ${zt_pools_dir}/Debugger/DebuggerEditorConnection.h
  ${zt_pools_dir}/Debugger/DebuggerInRuntime.cpp
  ${zt_pools_dir}/Debugger/DebuggerInRuntime.h
  ${zt_pools_dir}/Debugger/DebuggerMessageRegistry.cpp
  ${zt_pools_dir}/Debugger/DebuggerMessageRegistry.h
  ${zt_pools_dir}/Debugger/DebuggerPlayerConnection.cpp
  ${zt_pools_dir}/Debugger/DebuggerPlayerConnection.h
  ${zt_pools_dir}/Debugger/ECommandType.h)
# Includes name their folder: "Scripts/Asset/AssetCsvManager.h".
target_include_directories(launcher PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(launcher PUBLIC engine runtime fmt::fmt nlohmann_json::nlohmann_json)
