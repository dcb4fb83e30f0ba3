# Shared helpers for the project's targets.

# Wire records are packed: a pointer into one may be misaligned.
set(QP_WARNINGS -Wall -Wextra -Wno-unused-parameter -Werror=address-of-packed-member)
# In a batch, a test fixture of an anonymous namespace sits in an included
# file, which g++ takes for a header and warns about.
if(QP_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QP_WARNINGS -Wno-subobject-linkage)
endif()

# The generated resources the screen tests draw with. The sanitizer build
# makes none: its screen tests read the release build's, which the test
# command builds first.
if(QP_SANITIZE)
  set(QP_TEST_RESOURCES "${PROJECT_SOURCE_DIR}/build/app/resources")
else()
  set(QP_TEST_RESOURCES "${PROJECT_BINARY_DIR}/app/resources")
endif()

if(QP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QP_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(QP_FUZZ)
  # Coverage counters in all our code, so the fuzzers are guided by what the
  # code under test does, not only by their own entry points.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# lld links the many test programs in about half the processor time of the
# default linker; without it (the program-only install) the default one links.
find_program(QP_LLD ld.lld)
if(QP_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Everything the sanitizer run needs is collected in this target, and
# everything the race-detector run needs in the other.
add_custom_target(sanitize_suite)
add_custom_target(tsan_suite)

# qp_library(name [VIEWS] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# VIEWS marks the screens and panels. The checking builds compile them without
# optimisation, in half the time: their tests and fuzz targets spend it in the
# engine's drawing and loading, the parsers and the game engines, which keep
# it. The sanitizers instrument them all the same.
function(qp_library name)
  cmake_parse_arguments(A "VIEWS" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${QP_WARNINGS})
  if(A_VIEWS AND (QP_SANITIZE OR QP_TSAN))
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# A library of test code (the loopback servers, test clients) compiles as the
# test programs do: without optimisation and without the fuzzers' counters.
function(qp_test_code name)
  target_compile_options(${name} PRIVATE -O0)
  if(QP_FUZZ)
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# The slowest programs start first, so that on two cores no core waits alone at
# the end for a long one started last (on a first run ctest knows no times).
set(QP_SLOW_TESTS main_scene_placement_tests:90 main_scene_world_walk_tests:70 main_scene_hub_tests:60
  resources_test:35 game_offline_screen_test:25 screens_entry_scene_test:20 screens_table_screen_test:15
  features_records_test:15 features_profile_test:50 online_play_seating_test:20 screens_room_tests:20
  features_institute_tests:25 screens_table_model_test:20 game_rules_test:15)

option(QP_CHECKED_TESTS_ELSEWHERE "Leave the SANITIZE tests to the sanitizer build" OFF)

# qp_test(name SOURCES ... [LIBS ...] [LABELS ...] [SANITIZE] [TSAN] [TSAN_FILTER pattern]
#         [TSAN_SOURCES ...])
# SANITIZE marks parser and network tests that also run in the ASan+UBSan build.
# TSAN marks tests of code that runs threads; they also run in the
# ThreadSanitizer build, limited to the gtest filter TSAN_FILTER when given,
# and built there from TSAN_SOURCES only when given (the files that filter runs).
function(qp_test name)
  if(NOT QP_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "SANITIZE;TSAN" "TSAN_FILTER" "SOURCES;LIBS;LABELS;TSAN_SOURCES" ${ARGN})
  if(QP_TSAN AND A_TSAN_SOURCES)
    set(A_SOURCES ${A_TSAN_SOURCES})
  endif()
  # In the sanitizer builds other tests still exist as targets (so callers may
  # set their properties) but are neither built nor run.
  set(skip OFF)
  if(QP_SANITIZE AND NOT A_SANITIZE)
    set(skip ON)
  endif()
  if(QP_TSAN AND NOT A_TSAN)
    set(skip ON)
  endif()
  # The test command runs the sanitizer-marked tests in the checking build
  # only: built and run once, under ASan and UBSan, not twice.
  if(QP_CHECKED_TESTS_ELSEWHERE AND A_SANITIZE AND NOT QP_SANITIZE AND NOT QP_TSAN)
    set(skip ON)
  endif()
  if(skip)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  # The code under test comes optimised from its libraries; the test's own
  # sources are mostly expanded assertion macros, which compile in half the
  # time without optimisation and run no slower in any way that matters.
  target_compile_options(${name} PRIVATE ${QP_WARNINGS})
  # Coverage counters guide the fuzzers only; a test program is no fuzzer, and
  # its sources compile in about half the time without them.
  qp_test_code(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  if(skip)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY QP_BUILT_TESTS ${name})
  set(filter)
  if(QP_TSAN AND A_TSAN_FILTER)
    set(filter "--gtest_filter=${A_TSAN_FILTER}")
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 ${filter})
  set(labels ${A_LABELS})
  if(A_SANITIZE)
    list(APPEND labels sanitize)
    add_dependencies(sanitize_suite ${name})
  endif()
  if(A_TSAN)
    list(APPEND labels tsan)
    add_dependencies(tsan_suite ${name})
  endif()
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
  foreach(entry IN LISTS QP_SLOW_TESTS)
    if(entry MATCHES "^${name}:([0-9]+)$")
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(environment
    "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;QP_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots;QP_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(QP_TSAN)
    list(APPEND environment "TSAN_OPTIONS=second_deadlock_stack=1 suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# qp_fuzzer(name SOURCES ... [LIBS ...] [CORPUS dir] [SHARE n] [RSS_MB n]): a libFuzzer
# target run under ctest. Only built in the clang fuzz configuration. Its seeds
# are CORPUS, else tests/fuzz-corpus/<name>/ when that exists; they are read
# only, and what the run finds goes to a copy in the build folder. All fuzz
# targets share QP_FUZZ_BUDGET seconds, each in proportion to its SHARE
# (default 1), so more targets do not mean a longer run: targets that carry
# state across messages, or whose seeds alone take seconds, get more. RSS_MB
# (default 2048) is the memory a run may reach before it counts as a fault;
# MALLOC_MB (default RSS_MB) the largest block one allocation may ask for.
function(qp_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS;SHARE;RSS_MB;MALLOC_MB" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SHARE)
    set(A_SHARE 1)
  endif()
  if(NOT A_RSS_MB)
    set(A_RSS_MB 2048)
  endif()
  if(NOT A_MALLOC_MB)
    set(A_MALLOC_MB ${A_RSS_MB})
  endif()
  if(NOT QP_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS} Threads::Threads)
  add_dependencies(sanitize_suite ${name})
  set(seeds ${A_CORPUS})
  if(NOT seeds AND IS_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/fuzz-corpus/${name})
    set(seeds ${PROJECT_SOURCE_DIR}/tests/fuzz-corpus/${name})
  endif()
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${found})
  set_property(GLOBAL APPEND PROPERTY QP_FUZZERS
    "${name}|${found}|${seeds}|${CMAKE_CURRENT_BINARY_DIR}|${A_SHARE}|${A_RSS_MB}|${A_MALLOC_MB}")
endfunction()

# Adds the fuzz tests once every target is known (deferred to the end of the
# top folder), each with its share of the budget.
function(qp_add_fuzz_tests)
  get_property(fuzzers GLOBAL PROPERTY QP_FUZZERS)
  list(LENGTH fuzzers count)
  if(count EQUAL 0)
    return()
  endif()
  set(shares 0)
  foreach(entry IN LISTS fuzzers)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 4 share)
    math(EXPR shares "${shares} + ${share}")
  endforeach()
  foreach(entry IN LISTS fuzzers)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 found)
    list(GET fields 2 seeds)
    list(GET fields 3 folder)
    list(GET fields 4 share)
    list(GET fields 5 rss)
    list(GET fields 6 malloc)
    math(EXPR seconds "${QP_FUZZ_BUDGET} * ${share} / ${shares}")
    if(seconds LESS 1)
      set(seconds 1)
    endif()
    add_test(NAME ${name}
      COMMAND $<TARGET_FILE:${name}> -max_total_time=${seconds} -rss_limit_mb=${rss} -malloc_limit_mb=${malloc} -timeout=10 -print_final_stats=1 ${found} ${seeds}
      WORKING_DIRECTORY ${folder})
    set_tests_properties(${name} PROPERTIES LABELS fuzz COST ${seconds})
  endforeach()
endfunction()
if(QP_FUZZ)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qp_add_fuzz_tests)
endif()

# The test programs' own sources spend a good part of their compile time
# reading GoogleTest and the standard library. Those are compiled once, into
# one precompiled header that every test built on the engine reuses: its
# flags, the pkg-config ones included, are those of such a test, and a
# precompiled header serves only a compile with the same flags.
set(QP_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex> <set> <sstream>
  <string> <thread> <unordered_map> <utility> <vector>)

# Whether target takes the compile flags of lib: lib is among the libraries it
# links, or those they pass on to their users, at any depth.
function(qp_links_to target lib out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen)
  set(found OFF)
  while(queue)
    list(POP_FRONT queue current)
    if(current STREQUAL lib)
      set(found ON)
      break()
    endif()
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(passed ${current} INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND queue ${passed})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(qp_add_test_pch)
  get_property(tests GLOBAL PROPERTY QP_BUILT_TESTS)
  if(NOT tests OR NOT TARGET engine)
    return()
  endif()
  file(WRITE ${PROJECT_BINARY_DIR}/qp_test_pch.cpp "")
  add_library(qp_test_pch OBJECT ${PROJECT_BINARY_DIR}/qp_test_pch.cpp)
  target_compile_options(qp_test_pch PRIVATE ${QP_WARNINGS})
  qp_test_code(qp_test_pch)
  target_include_directories(qp_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(qp_test_pch PRIVATE engine GTest::gtest Threads::Threads)
  target_precompile_headers(qp_test_pch PRIVATE ${QP_TEST_PCH_HEADERS})
  foreach(test IN LISTS tests)
    qp_links_to(${test} engine uses_engine)
    if(uses_engine)
      target_precompile_headers(${test} REUSE_FROM qp_test_pch)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qp_add_test_pch)

# qp_bench(name SOURCES ... [LIBS ...])
function(qp_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

find_package(Threads REQUIRED)
find_package(GTest QUIET)
find_package(benchmark QUIET)
# Without GoogleTest the program still builds (scripts/run.sh needs no more).
option(QP_BUILD_TESTS "Build the tests (needs GoogleTest)" ${GTest_FOUND})
if(QP_BUILD_TESTS AND NOT GTest_FOUND)
  message(FATAL_ERROR "GoogleTest is missing: scripts/install-deps.sh installs it")
endif()
