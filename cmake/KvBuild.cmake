# Build rules shared by every folder of the project.

# Several results are defined to the bit: no contraction into fused
# multiply-adds, no fast-math of any kind.
add_compile_options(-ffp-contract=off -fno-fast-math)
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(KV_WERROR)
  add_compile_options(-Werror)
endif()

# KV_DEBUG_INFO=<0..3> overrides the build type's debug information level
# (its -g). CI builds with 1: line tables, enough for the sanitizers'
# reports, at a fraction of the compile and link time of full information.
set(KV_DEBUG_INFO "" CACHE STRING "Debug information level (-g<N>); empty keeps the build type's")
if(KV_DEBUG_INFO MATCHES "^[0-3]$")
  add_compile_options(-g${KV_DEBUG_INFO})
elseif(NOT KV_DEBUG_INFO STREQUAL "")
  message(FATAL_ERROR "KV_DEBUG_INFO must be 0, 1, 2 or 3, not '${KV_DEBUG_INFO}'")
endif()

# mold links the many test programs in a fraction of the default linker's
# time (scripts/debian-packages.txt installs it); without it the default
# linker is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold KV_HAVE_MOLD)
if(KV_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Shared objects export only what is marked for export.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

# Test processes never touch the real user's folders: the event log,
# preferences and application data go below the build tree.
set(KV_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(KV_TEST_ENVIRONMENT
    "XDG_STATE_HOME=${KV_TEST_HOME}/state"
    "XDG_CONFIG_HOME=${KV_TEST_HOME}/config"
    "XDG_DATA_HOME=${KV_TEST_HOME}/data"
    "KV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data")

include(GoogleTest)

# kv_library(NAME SOURCES... [PARTS objlib...] [PUBLIC_INCLUDES dir...]
#            [PRIVATE_INCLUDES dir...] [LIBS ...])
# Builds NAME_objects once and makes two libraries of it: NAME (shared,
# hidden visibility, for deliverables) and NAME_static (for tests, which
# reach internals that the shared object hides). Only PUBLIC_INCLUDES reach
# the users; PRIVATE_INCLUDES (the private headers beside the sources) are
# seen by the library's own code alone, and a test program that reaches
# internals names them itself. PARTS are OBJECT libraries the caller built
# with include paths of their own; their objects join both libraries.
function(kv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PARTS;LIBS;PUBLIC_INCLUDES;PRIVATE_INCLUDES" ${ARGN})
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${ARG_PUBLIC_INCLUDES} PRIVATE ${ARG_PRIVATE_INCLUDES})
  target_link_libraries(${name}_objects PUBLIC ${ARG_LIBS})
  target_compile_definitions(${name}_objects PRIVATE ${name}_BUILDING=1)
  set(objects $<TARGET_OBJECTS:${name}_objects>)
  foreach(part ${ARG_PARTS})
    target_compile_definitions(${part} PRIVATE ${name}_BUILDING=1)
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
  endforeach()

  add_library(${name}_static STATIC ${objects})
  target_link_libraries(${name}_static PUBLIC ${name}_objects)

  add_library(${name} SHARED ${objects})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDES})
  # A fuzz build instruments shared objects whose sanitizer runtime only
  # the programs carry.
  if(NOT KV_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# GoogleTest's and GoogleMock's headers are most of a test file's compile
# time: the test support library (tests/CMakeLists.txt) precompiles them
# once and every test program reuses its header, which needs the same code
# model everywhere: position-independent code, as the Qt programs must have
# anyway. Through a precompiled header g++ 12 no longer treats libstdc++'s
# string code as a system header and reports its known false out-of-bounds
# copies and overflows at -O2; the test programs run under AddressSanitizer
# in CI, which finds real ones.
set(KV_TEST_BASE_OPTIONS -fPIC -Wno-array-bounds -Wno-stringop-overflow)
set(KV_TEST_COMPILE_OPTIONS ${KV_TEST_BASE_OPTIONS})
# KV_TEST_OPTIMISATION (the presets give -O0) compiles the test programs'
# own files at another level than the code they test: optimising
# GoogleTest's expansions, which run once, was half of every build's
# compile time. The libraries keep their level, and so do the test files
# a program names HEAVY (see kv_tests).
set(KV_TEST_OPTIMISATION "" CACHE STRING "Optimisation option of the test programs' own files; empty keeps the build's")
if(NOT KV_TEST_OPTIMISATION STREQUAL "")
  list(APPEND KV_TEST_COMPILE_OPTIONS ${KV_TEST_OPTIMISATION})
endif()

# KV_UNITY_BUILD compiles each target's files a batch at a time, one
# source including several (CI builds so): the headers are parsed, and
# GoogleTest's code generated, once a batch instead of once a file, which
# saves about a third of the compile time. Names local to a file must then
# differ from those of the other files of its target. Files with compile
# options of their own (the -O3 kernels) are still compiled alone.
option(KV_UNITY_BUILD "Compile the files of each target in batches (unity build)" OFF)
if(KV_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# kv_tests(NAME LIBS... [WINDOWS] [FOLDER dir] [ENVIRONMENT var=value...]
#          [LAUNCHER command...] [RESOURCE_LOCK name] [HEAVY file...]
#          [ALONE test...])
# Every <dir>/*_test.cpp (dir: tests beside the calling CMakeLists.txt) goes
# into one GoogleTest program NAME_tests; each test case becomes a CTest
# test. tests/support/*.cpp is built into every program of the folder.
# HEAVY names test files (in <dir>) whose own loops do real work, such as
# sweeps over every colour against a plain formula: they keep the build's
# optimisation whatever KV_TEST_OPTIMISATION says.
# Tests holding the same RESOURCE_LOCK take turns; CTest runs others beside
# them meanwhile.
# ALONE names tests (Suite.Test, or a whole Suite) that need a process no
# other test ran in, such as one without the filter's module loaded: a
# loaded plug-in stays for the life of the process. They keep a process
# of their own when the others share one (KV_TESTS_PER_PROCESS).
# WINDOWS: the tests show windows. Each runs on a virtual X server of its
# own (also when there is a display), so window tests run side by side;
# without the exit-time leak scan, which Qt's and Mesa's process-lifetime
# objects would fail.
function(kv_tests name)
  cmake_parse_arguments(ARG "WINDOWS" "FOLDER;RESOURCE_LOCK" "ENVIRONMENT;LAUNCHER;HEAVY;ALONE" ${ARGN})
  if(ARG_WINDOWS)
    list(APPEND ARG_ENVIRONMENT ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 QT_QPA_PLATFORM=xcb)
    list(PREPEND ARG_LAUNCHER ${CMAKE_SOURCE_DIR}/tests/support/under-xvfb.sh)
  endif()
  set(folder ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  if(ARG_FOLDER)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
  if(NOT test_sources)
    return()
  endif()
  kv_keep_filtered_tests(test_sources)
  set(heavy_sources "")
  foreach(file ${ARG_HEAVY})
    if(NOT EXISTS ${folder}/${file})
      message(FATAL_ERROR "${name}: the heavy test file ${file} is not in ${folder}")
    endif()
    if(${folder}/${file} IN_LIST test_sources)
      list(REMOVE_ITEM test_sources ${folder}/${file})
      list(APPEND heavy_sources ${folder}/${file})
    endif()
  endforeach()
  set(libs ${ARG_UNPARSED_ARGUMENTS} KvTestSupport GTest::gtest GTest::gmock)
  file(GLOB test_support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  add_executable(${name}_tests ${test_sources} ${test_support})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${libs} GTest::gtest_main)
  if(heavy_sources)
    # Compiled apart, without the test programs' optimisation option and
    # so without their precompiled header, which must match it; with the
    # include paths and definitions the folder gives the program later.
    add_library(${name}_heavy_tests OBJECT ${heavy_sources})
    target_include_directories(${name}_heavy_tests PRIVATE $<TARGET_PROPERTY:${name}_tests,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name}_heavy_tests PRIVATE $<TARGET_PROPERTY:${name}_tests,COMPILE_DEFINITIONS>)
    target_link_libraries(${name}_heavy_tests PRIVATE ${libs})
    target_compile_options(${name}_heavy_tests PRIVATE ${KV_TEST_BASE_OPTIONS})
    target_link_libraries(${name}_tests PRIVATE ${name}_heavy_tests)
  endif()
  # One precompiled header for every test program (see KV_TEST_COMPILE_OPTIONS).
  target_precompile_headers(${name}_tests REUSE_FROM KvTestSupport)
  target_compile_options(${name}_tests PRIVATE ${KV_TEST_COMPILE_OPTIONS})
  # Linked at a fixed address: a position-independent test program has its
  # data relocated at every start, hundreds of thousands of addresses under
  # the sanitizers, and CTest starts a program for every test.
  # Without a read-only-after-relocation segment: the linker of Debian 12
  # (mold 1.10) can start it off a page boundary in a fixed-address program,
  # and the loader then fails to protect an unmapped page ("cannot apply
  # additional memory protection after relocation"), as the sizes fall.
  target_link_options(${name}_tests PRIVATE -no-pie -Wl,-z,norelro)
  # The environment travels on the command line, in front of the program
  # (and of its launcher), for the discovery and every run alike: CTest
  # keeps only the first entry of a discovered test's ENVIRONMENT list.
  set_target_properties(${name}_tests PROPERTIES
      CROSSCOMPILING_EMULATOR "env;${KV_TEST_ENVIRONMENT};${ARG_ENVIRONMENT};${ARG_LAUNCHER}")
  set(properties LABELS ${name})
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(KV_TESTS_PER_PROCESS)
    kv_add_test_parts(${name} "${test_sources};${heavy_sources}" "${ARG_ENVIRONMENT};${ARG_LAUNCHER}"
        "${ARG_ALONE}" "${properties}")
  else()
    # Listing a window program's tests starts its virtual X server too,
    # which takes longer than the default 5 s on a busy or two-core machine.
    gtest_discover_tests(${name}_tests
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ${properties})
  endif()
endfunction()

# KV_TESTS_PER_PROCESS (the sanitizer presets set it): a program's tests
# run in parts of about this many test cases, each part one process,
# instead of one process per test case. A sanitizer's start-up (mapping its
# shadow memory, registering every global) costs over half a CPU-second, as
# much as most tests themselves. GoogleTest deals the tests out to the
# parts (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) and names each one that
# fails in the part's output.
set(KV_TESTS_PER_PROCESS "" CACHE STRING "Test cases a test process runs; empty runs each in a process of its own")
function(kv_add_test_parts name sources launch alone properties)
  set(command env ${KV_TEST_ENVIRONMENT} ${launch} $<TARGET_FILE:${name}_tests>)
  set(alone_filters "")
  foreach(test ${alone})
    set(filter ${test})
    if(NOT test MATCHES "\\.")
      set(filter "${test}.*")
    endif()
    list(APPEND alone_filters ${filter})
    add_test(NAME ${name}_tests.${test} COMMAND ${command} --gtest_filter=${filter}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}_tests.${test} PROPERTIES ${properties})
  endforeach()
  set(others "")
  if(alone_filters)
    list(JOIN alone_filters ":" others)
    set(others "GTEST_FILTER=-${others}")
  endif()
  set(count 0)
  foreach(source ${sources})
    file(STRINGS ${source} cases REGEX "^ *(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH cases found)
    math(EXPR count "${count} + ${found}")
  endforeach()
  math(EXPR parts "(${count} + ${KV_TESTS_PER_PROCESS} - 1) / ${KV_TESTS_PER_PROCESS}")
  if(parts LESS 1)
    set(parts 1)
  endif()
  math(EXPR last "${parts} - 1")
  foreach(part RANGE ${last})
    math(EXPR number "${part} + 1")
    set(test ${name}_tests.part${number}of${parts})
    add_test(NAME ${test}
        COMMAND env GTEST_TOTAL_SHARDS=${parts} GTEST_SHARD_INDEX=${part} ${others} ${command}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES ${properties})
  endforeach()
endfunction()

# KV_TEST_NAME_FILTER (a regular expression over test names, for builds
# that run only some tests, such as the ThreadSanitizer one): a program
# compiles only the test files that define a matching test, and all of
# them when none does. Editing a test file then re-runs the configuration.
set(KV_TEST_NAME_FILTER "" CACHE STRING "Compile only test files defining tests whose names match")
function(kv_keep_filtered_tests list_name)
  if(KV_TEST_NAME_FILTER STREQUAL "")
    return()
  endif()
  set(kept "")
  foreach(source ${${list_name}})
    file(STRINGS ${source} hits REGEX "^ *(TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P)\\(.*(${KV_TEST_NAME_FILTER})")
    if(hits)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${${list_name}})
  if(kept)
    set(${list_name} ${kept} PARENT_SCOPE)
  endif()
endfunction()

# kv_benchmark(NAME SOURCES... LIBS ...)
function(kv_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  # Benchmark files each set their own image sizes under the same names,
  # and they are few: compiled one at a time.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
endfunction()

# kv_fuzzer(NAME SOURCES ... LIBS ...)
# A libFuzzer program over a parser of outside bytes. Built only with
# -DKV_FUZZ=ON and clang (fuzz/run-briefly.sh does both); every program
# links static code only, so no shared library needs the fuzzer runtime.
function(kv_fuzzer name)
  if(NOT KV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_property(GLOBAL APPEND PROPERTY KV_FUZZ_TARGETS ${name})
endfunction()
