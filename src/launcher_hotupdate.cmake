# The hot-update part of the launcher (subsystem 1): game info and version checks, the development
# server picker, stale-file deletion and the download queue, the code assemblies, the unloading of
# their bundles and the base preloads. Part of the library `launcher`; HotUpdateTasks::Install
# plugs the handlers into the launch queue.
if(NOT TARGET launcher)
  add_library(launcher STATIC)
  zt_warnings(launcher)
endif()
set(zt_hotupdate_dir ${CMAKE_CURRENT_LIST_DIR}/Scripts)
target_sources(launcher PRIVATE
  ${zt_hotupdate_dir}/Lanuch/ABBaseInfoTask.cpp
  ${zt_hotupdate_dir}/Lanuch/ABBaseInfoTask.h
  ${zt_hotupdate_dir}/Lanuch/ABDiffInfoTask.cpp
  ${zt_hotupdate_dir}/Lanuch/ABDiffInfoTask.h
  ${zt_hotupdate_dir}/Lanuch/AotDllTask.cpp
  ${zt_hotupdate_dir}/Lanuch/AotDllTask.h
  ${zt_hotupdate_dir}/Lanuch/AssetManagerDownloadSource.cpp
  ${zt_hotupdate_dir}/Lanuch/AssetManagerDownloadSource.h
  ${zt_hotupdate_dir}/Lanuch/DeleteLocalFileTask.cpp
  ${zt_hotupdate_dir}/Lanuch/DeleteLocalFileTask.h
  ${zt_hotupdate_dir}/Lanuch/DownAssetLocalSaveTask.cpp
  ${zt_hotupdate_dir}/Lanuch/DownAssetLocalSaveTask.h
  ${zt_hotupdate_dir}/Lanuch/DownBaseAssetTask.cpp
  ${zt_hotupdate_dir}/Lanuch/DownBaseAssetTask.h
  ${zt_hotupdate_dir}/Lanuch/DownloadSelection.cpp
  ${zt_hotupdate_dir}/Lanuch/DownloadSelection.h
  ${zt_hotupdate_dir}/Lanuch/GameInfoLaunchTask.cpp
  ${zt_hotupdate_dir}/Lanuch/GameInfoLaunchTask.h
  ${zt_hotupdate_dir}/Lanuch/HotDllTask.cpp
  ${zt_hotupdate_dir}/Lanuch/HotDllTask.h
  ${zt_hotupdate_dir}/Lanuch/HotUpdateRuntime.cpp
  ${zt_hotupdate_dir}/Lanuch/HotUpdateRuntime.h
  ${zt_hotupdate_dir}/Lanuch/HotUpdateTasks.cpp
  ${zt_hotupdate_dir}/Lanuch/HotUpdateTasks.h
  ${zt_hotupdate_dir}/Lanuch/IHotUpdateRuntime.h
  ${zt_hotupdate_dir}/Lanuch/ILanuchDownloadSource.h
  ${zt_hotupdate_dir}/Lanuch/LanuchDownloadAsset.cpp
  ${zt_hotupdate_dir}/Lanuch/LanuchDownloadAsset.h
  ${zt_hotupdate_dir}/Lanuch/LaunchSyncState.cpp
  ${zt_hotupdate_dir}/Lanuch/LaunchSyncState.h
  ${zt_hotupdate_dir}/Lanuch/LocalManifestTask.cpp
  ${zt_hotupdate_dir}/Lanuch/LocalManifestTask.h
  ${zt_hotupdate_dir}/Lanuch/LodAssetManifestTask.cpp
  ${zt_hotupdate_dir}/Lanuch/LodAssetManifestTask.h
  ${zt_hotupdate_dir}/Lanuch/ServerConfig.h
  ${zt_hotupdate_dir}/Lanuch/ServerListLaunchTask.cpp
  ${zt_hotupdate_dir}/Lanuch/ServerListLaunchTask.h
  ${zt_hotupdate_dir}/Lanuch/ServerListUtil.cpp
  ${zt_hotupdate_dir}/Lanuch/ServerListUtil.h
  ${zt_hotupdate_dir}/Lanuch/ServerSelectionPanel.cpp
  ${zt_hotupdate_dir}/Lanuch/ServerSelectionPanel.h
  ${zt_hotupdate_dir}/Lanuch/UnloadDllBundleTask.cpp
  ${zt_hotupdate_dir}/Lanuch/UnloadDllBundleTask.h
  ${zt_hotupdate_dir}/Utils/GameInfoConnect.cpp
  ${zt_hotupdate_dir}/Utils/GameInfoConnect.h
  ${zt_hotupdate_dir}/Utils/GameServerUtil.cpp
  ${zt_hotupdate_dir}/Utils/GameServerUtil.h
  ${zt_hotupdate_dir}/Utils/HotUpdateAssemblies.cpp
  ${zt_hotupdate_dir}/Utils/HotUpdateAssemblies.h
)
target_link_libraries(launcher PUBLIC hotupdate engine runtime)

# Game modules resolve the engine and the launcher from the client (see platform/hotupdate), so
# the client exports its symbols.
if(TARGET grintax)
  set_target_properties(grintax PROPERTIES ENABLE_EXPORTS ON)
endif()
