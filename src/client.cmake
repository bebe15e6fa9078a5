# The headless client program build/bin/grintax.
add_library(client_options STATIC ${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientOptions.cpp)
target_include_directories(client_options PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Client)
target_link_libraries(client_options PUBLIC engine android)
zt_warnings(client_options)

add_executable(grintax ${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientMain.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Client/ApiLoginRunner.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Client/ApiLoginRunner.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Client/BuyDriver.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Client/BuyDriver.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Client/ConsoleDriver.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Client/ConsoleDriver.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Client/HeadlessDriver.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Client/HeadlessDriver.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Client/PerfDump.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Client/PerfDump.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Client/ScreenshotWriter.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Client/ScreenshotWriter.h)
target_link_libraries(grintax PRIVATE client_options launcher client_services sdk_agents sdk_iap sdk_account sdk_compliance analytics engine)
zt_warnings(grintax)
# The downloaded game code resolves the launcher's, the client services', the analytics SDK's, the
# SDK agents' and the analyzer's functions from the client (it exports its symbols), including
# those the client itself never calls: every object of those libraries goes into the program. They
# come first on the link line, so their later plain mentions add nothing twice.
target_link_options(grintax PRIVATE
  "SHELL:-Wl,--whole-archive $<TARGET_FILE:launcher> $<TARGET_FILE:client_services> $<TARGET_FILE:analytics> $<TARGET_FILE:sdk_agents> $<TARGET_FILE:perfanalyzer> -Wl,--no-whole-archive")
# Exports: see ClientExports.map.
target_link_options(grintax PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientExports.map")
set_property(TARGET grintax APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientExports.map)
# Layout: the functions the client's start-up and frames run (ClientOrder.txt, written by
# scripts/client-order) come first in its code and side by side, so that the pages the kernel maps
# around each code fault (64 KiB of them) hold code that runs rather than code that never does.
# That takes lld's symbol ordering (and the function sections of optimised builds); without lld
# the system's linker links the client as it comes, its relative relocations packed (lld 14 packs
# them in a form this C library refuses).
find_program(ZT_LLD NAMES ld.lld)
if(ZT_LLD)
  target_link_options(grintax PRIVATE -fuse-ld=lld
    "-Wl,--symbol-ordering-file=${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientOrder.txt" -Wl,--no-warn-symbol-ordering)
  set_property(TARGET grintax APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientOrder.txt)
else()
  target_link_options(grintax PRIVATE "-Wl,-z,pack-relative-relocs")
endif()
