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

# -Wrestrict is off for GCC 12 in every unit (zt_warnings in cmake/Project.cmake): it fires for
# nearly any std::string code once inlined.

# -Wmaybe-uninitialized: a braced table of structs holding std::string members, destroyed after
# the loop over it, is reported as reading the strings' uninitialised buffers.
zt_gcc12_false_positive(WARNING maybe-uninitialized TARGET client_services_game_tests FILES
  tests/client_services_game/WSSocketClientWeChatTest.cpp)
# The same for a static table of structs holding nlohmann::json members, built at start-up.
zt_gcc12_false_positive(WARNING maybe-uninitialized TARGET sdk_iap_tests FILES tests/sdk-iap/PurchaseFlowTest.cpp)
# The same for the table of page-switch steps (structs holding std::string) in the login screen tests.
zt_gcc12_false_positive(WARNING maybe-uninitialized TARGET sdk_account_tests FILES tests/sdk-account/ScreensTest.cpp)
# -Warray-bounds and -Wstringop-overread: a vector's range insert of a short string's bytes, inlined into the test's table
# writer, is reported as copying past a two-byte buffer.
zt_gcc12_false_positive(WARNING array-bounds TARGET content_tests FILES tests/content/BundleReaderTest.cpp)
zt_gcc12_false_positive(WARNING stringop-overread TARGET content_tests FILES tests/content/BundleReaderTest.cpp)
