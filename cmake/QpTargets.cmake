# Shared helpers for the project's targets.

set(QP_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(QP_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QP_FUZZ)
  # Coverage counters in all our code, so the fuzzers are guided by what the
  # code under test does, not only by their own entry points.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Everything the sanitizer run needs is collected in this target.
add_custom_target(sanitize_suite)

# qp_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(qp_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${QP_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# qp_test(name SOURCES ... [LIBS ...] [LABELS ...] [SANITIZE])
# SANITIZE marks parser and network tests that also run in the ASan+UBSan build.
function(qp_test name)
  if(NOT QP_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "SANITIZE" "" "SOURCES;LIBS;LABELS" ${ARGN})
  # In the sanitizer build other tests still exist as targets (so callers may
  # set their properties) but are neither built nor run.
  set(skip OFF)
  if(QP_SANITIZE AND NOT A_SANITIZE)
    set(skip ON)
  endif()
  if(skip)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  target_compile_options(${name} PRIVATE ${QP_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  if(skip)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set(labels ${A_LABELS})
  if(A_SANITIZE)
    list(APPEND labels sanitize)
    add_dependencies(sanitize_suite ${name})
  endif()
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;QP_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots;QP_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# qp_fuzzer(name SOURCES ... [LIBS ...] [CORPUS dir]): a libFuzzer target run for
# QP_FUZZ_SECONDS under ctest. Only built in the clang fuzz configuration.
function(qp_fuzzer name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT QP_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS} Threads::Threads)
  add_dependencies(sanitize_suite ${name})
  set(args -max_total_time=${QP_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1)
  if(A_CORPUS)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
    add_test(NAME ${name} COMMAND ${name} ${args} ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus ${A_CORPUS})
  else()
    add_test(NAME ${name} COMMAND ${name} ${args})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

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
