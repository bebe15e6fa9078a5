# Helpers shared by every CMakeLists of the project.

# Warnings are errors in the project's own code. GCC 12's -Wrestrict is off: once the optimiser
# inlines std::string, libstdc++ 12's own headers report a 2^63-byte overlapping memcpy for plain
# string code (`"literal" + std::string(...)`, assigning a short literal), in whichever unit uses it;
# GCC 13 no longer does. Debug builds keep their flags: without the optimiser it does not fire (see
# also cmake/CompilerFalsePositives.cmake).
function(zt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
  # The clang fuzzing build reports warnings without stopping: its findings are the fuzzers'.
  if(ZT_SANITIZE STREQUAL "fuzzer")
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()

# zt_library(NAME [DIR dir] [EXCLUDE regex...] LIBS deps...)
# A static library made of every .cpp below DIR (default: the current folder).
function(zt_library name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;PUBLIC_INCLUDE;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.cc)
  foreach(rx IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${rx}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${ARG_DIR} ${ARG_PUBLIC_INCLUDE})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  zt_warnings(${name})
endfunction()

# zt_test(NAME SOURCES files... LIBS deps... [TIMEOUT seconds])
# A GoogleTest program registered with ctest, one ctest entry per test case, each limited to
# TIMEOUT seconds (default 120).
function(zt_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT TARGET zt_test_main)
    add_library(zt_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/TestMain.cpp)
    target_compile_definitions(zt_test_main PRIVATE
      ZT_SOURCE_DIR_PATH="${PROJECT_SOURCE_DIR}" ZT_BUILD_DIR_PATH="${CMAKE_BINARY_DIR}")
    target_link_libraries(zt_test_main PUBLIC GTest::gmock GTest::gtest)
    zt_warnings(zt_test_main)
  endif()
  if(NOT TARGET test_support)
    # Scratch folders, frame pumping, child programs and closed ports, for every test program.
    file(GLOB test_support_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
    add_library(test_support STATIC ${test_support_sources})
    target_include_directories(test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(test_support PUBLIC Threads::Threads)
    zt_warnings(test_support)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support zt_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zt_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()
