# SPDX-License-Identifier: GPL-3.0-or-later
# Flags every target of the project shares: one INTERFACE target that all link.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(halvora_common INTERFACE)
target_compile_options(halvora_common INTERFACE -Wall -Wextra -Wpedantic)
target_compile_definitions(halvora_common INTERFACE _GLIBCXX_ASSERTIONS QT_NO_KEYWORDS)
if(HALVORA_FORCE_ASSERTS)
  # Q_ASSERT stays on in release builds.
  target_compile_definitions(halvora_common INTERFACE QT_FORCE_ASSERTS)
endif()
if(HALVORA_WERROR)
  target_compile_options(halvora_common INTERFACE -Werror)
endif()
if(HALVORA_SANITIZE)
  target_compile_options(halvora_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(halvora_common INTERFACE -fsanitize=address,undefined)
endif()

if(HALVORA_FUZZ)
  # libFuzzer's coverage hooks in every object, ASan and UBSan; the fuzz targets add the fuzzer's main.
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT HALVORA_LOGIC_ONLY)
    message(FATAL_ERROR "HALVORA_FUZZ needs clang++ and HALVORA_LOGIC_ONLY=ON (tools/fuzz.sh sets both)")
  endif()
  target_compile_options(halvora_common INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(halvora_common INTERFACE -fsanitize=address,undefined)
endif()

# halvora_logic_library(name SOURCES ... DEPS ...): one static library per logic folder.
function(halvora_logic_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC halvora_common ${ARG_DEPS})
endfunction()

# halvora_gtest(name SOURCES ... DEPS ...): a GoogleTest executable registered with ctest.
function(halvora_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE halvora_common ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE HALVORA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS logic)
endfunction()
