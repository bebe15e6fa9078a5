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
# Exports: see ClientExports.map. The relative relocations (most of them) are packed: the loader
# reads a few kilobytes instead of 15,000 entries.
target_link_options(grintax PRIVATE "-Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientExports.map"
  "-Wl,-z,pack-relative-relocs")
set_property(TARGET grintax APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Client/ClientExports.map)
