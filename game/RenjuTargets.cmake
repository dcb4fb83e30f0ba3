# Renju engine, judge and timed search.
qp_library(game_renju
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/RenjuPatterns.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenjuPosition.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenjuHistory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenjuEngine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenjuSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenjuAI.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RenjuSearchWorker.cpp
  PUBLIC_LIBS Threads::Threads)
# Debug and sanitizer builds check every incremental update against a full recomputation.
target_compile_definitions(game_renju PRIVATE $<$<CONFIG:Debug,Sanitize>:RENJU_CHECK_INCREMENTAL>)

