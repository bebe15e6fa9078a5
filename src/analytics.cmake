# The analytics SDK (subsystem 6): the facade, its Android agent over the platform's analytics
# pipeline, the notification relay, the JSON helpers, heat-map click tracking and the A/B test
# client. It calls no other subsystem.
zt_library(analytics DIR ${CMAKE_CURRENT_LIST_DIR}/analytics
  LIBS engine android runtime nlohmann_json::nlohmann_json OpenSSL::Crypto)
# The ingest endpoint used when a configuration gives none (a build setting).
set(ZT_TOLVADB_DEFAULT_END_POINT "http://127.0.0.1:18080/analytics" CACHE STRING
  "Default analytics ingest endpoint")
target_compile_definitions(analytics PUBLIC TOLVADB_DEFAULT_END_POINT="${ZT_TOLVADB_DEFAULT_END_POINT}")
# The engine's rich-text label, looked up by name at run time by the heat-map tracker: its package
# and its component type (build settings; an empty one means there is no such label).
set(ZT_RICH_LABEL_PACKAGE "RichText" CACHE STRING "Package of the rich-text label the heat map reads")
set(ZT_RICH_LABEL_TYPE "RichLabel" CACHE STRING "Component type of the rich-text label the heat map reads")
target_compile_definitions(analytics PRIVATE TOLVADB_RICH_LABEL_PACKAGE="${ZT_RICH_LABEL_PACKAGE}"
  TOLVADB_RICH_LABEL_TYPE="${ZT_RICH_LABEL_TYPE}")
