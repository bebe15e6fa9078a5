# The asset layer of subsystem 1: path-hash tables, manifests, the content-addressed cache and the
# asset loader. It belongs to the launcher library; the rest of the launcher is in launcher.cmake.
if(NOT TARGET launcher)
  add_library(launcher STATIC)
  zt_warnings(launcher)
endif()
set(zt_assets_dir ${CMAKE_CURRENT_LIST_DIR}/Scripts)
target_sources(launcher PRIVATE
  ${zt_assets_dir}/Asset/AssetManager.cpp
  ${zt_assets_dir}/Asset/AssetManager.h
  ${zt_assets_dir}/Asset/AssetManagerHost.h
  ${zt_assets_dir}/Asset/AssetSettings.cpp
  ${zt_assets_dir}/Asset/AssetSettings.h
  ${zt_assets_dir}/Asset/AssetURL.cpp
  ${zt_assets_dir}/Asset/AssetURL.h
  ${zt_assets_dir}/Asset/BundleSource.cpp
  ${zt_assets_dir}/Asset/BundleSource.h
  ${zt_assets_dir}/Asset/CacheWriter.cpp
  ${zt_assets_dir}/Asset/CacheWriter.h
  ${zt_assets_dir}/Asset/CdnFetch.cpp
  ${zt_assets_dir}/Asset/CdnFetch.h
  ${zt_assets_dir}/Asset/GuardedCall.h
  ${zt_assets_dir}/Asset/ContentVerifier.cpp
  ${zt_assets_dir}/Asset/ContentVerifier.h
  ${zt_assets_dir}/Asset/LocalAssetCache.cpp
  ${zt_assets_dir}/Asset/LocalAssetCache.h
  ${zt_assets_dir}/Asset/TextSource.cpp
  ${zt_assets_dir}/Asset/TextSource.h
  ${zt_assets_dir}/Utils/AssetManifest.cpp
  ${zt_assets_dir}/Utils/AssetManifest.h
  ${zt_assets_dir}/Utils/AssetNameRules.cpp
  ${zt_assets_dir}/Utils/AssetNameRules.h
  ${zt_assets_dir}/Utils/CompatibilityDLLManifest.cpp
  ${zt_assets_dir}/Utils/CompatibilityDLLManifest.h
  ${zt_assets_dir}/Utils/DirHashTable.cpp
  ${zt_assets_dir}/Utils/DirHashTable.h
  ${zt_assets_dir}/Utils/StreamingAssetsHelper.cpp
  ${zt_assets_dir}/Utils/StreamingAssetsHelper.h
  ${zt_assets_dir}/Utils/WebRequestAwaitable.cpp
  ${zt_assets_dir}/Utils/WebRequestAwaitable.h
  ${zt_assets_dir}/Utils/WebRequestExtensions.cpp
  ${zt_assets_dir}/Utils/WebRequestExtensions.h
  ${zt_assets_dir}/Utils/LodAsset/LODAssetManifest.cpp
  ${zt_assets_dir}/Utils/LodAsset/LODAssetManifest.h
  ${zt_assets_dir}/Utils/LodAsset/LodAssetUtil.cpp
  ${zt_assets_dir}/Utils/LodAsset/LodAssetUtil.h)
# Includes name their folder: "Scripts/Asset/AssetManager.h".
target_include_directories(launcher PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(launcher PUBLIC engine runtime hashutil fmt::fmt nlohmann_json::nlohmann_json)
