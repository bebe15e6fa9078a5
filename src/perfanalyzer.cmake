# The performance analyzer (subsystem 8). It calls no other subsystem: only the engine,
# the runtime helpers and the HTTP transport of the platform.
zt_library(perfanalyzer DIR ${CMAKE_CURRENT_SOURCE_DIR}/perfanalyzer
  LIBS engine outside runtime net fmt::fmt Threads::Threads PkgConfig::LIBDEFLATE)
