# Warnings GCC 12 reports inside its own libstdc++ headers once the optimiser inlines std::string,
# for code that is correct; GCC 13 no longer reports them. Each is silenced for exactly the units
# that trip it, and only for GCC before 13, so every other unit and compiler keeps it as an error.

# zt_gcc12_false_positive(WARNING name TARGET target FILES files...)
function(zt_gcc12_false_positive)
  cmake_parse_arguments(ARG "" "WARNING;TARGET" "FILES" ${ARGN})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 13)
    return()
  endif()
  if(NOT TARGET ${ARG_TARGET})
    return()
  endif()
  list(TRANSFORM ARG_FILES PREPEND ${PROJECT_SOURCE_DIR}/)
  set_property(SOURCE ${ARG_FILES} TARGET_DIRECTORY ${ARG_TARGET} APPEND PROPERTY COMPILE_OPTIONS -Wno-${ARG_WARNING})
endfunction()

# -Wrestrict: `"literal" + std::string(...)` (operator+ of a literal and a temporary string, which
# inserts at the front) and assigning a short literal to a string are reported as a memcpy of 2^63
# bytes whose ranges overlap.
zt_gcc12_false_positive(WARNING restrict TARGET engine FILES
  platform/engine/UI/ScreenTextView.cpp platform/engine/UI/UiDriver.cpp)
zt_gcc12_false_positive(WARNING restrict TARGET perfanalyzer FILES
  src/perfanalyzer/Runtime/Config/PerfanalyzerConfigManager.cpp)
zt_gcc12_false_positive(WARNING restrict TARGET android_tests FILES
  tests/android/EncryptedStoreTest.cpp tests/android/PayLibraryTest.cpp)
zt_gcc12_false_positive(WARNING restrict TARGET client_services_game_tests FILES
  tests/client_services_game/ME_MsgRegisterTest.cpp tests/client_services_game/WSSocketClientStandardTest.cpp)
zt_gcc12_false_positive(WARNING restrict TARGET launcher_hotupdate_tests FILES
  tests/launcher_hotupdate/LanuchDownloadAssetTest.cpp)
zt_gcc12_false_positive(WARNING restrict TARGET ui_tests FILES tests/ui/LayoutTest.cpp)
zt_gcc12_false_positive(WARNING restrict TARGET csv_bench FILES bench/csv/CsvBench.cpp)

# -Wmaybe-uninitialized: a braced table of structs holding std::string members, destroyed after
# the loop over it, is reported as reading the strings' uninitialised buffers.
zt_gcc12_false_positive(WARNING maybe-uninitialized TARGET client_services_game_tests FILES
  tests/client_services_game/WSSocketClientWeChatTest.cpp)
