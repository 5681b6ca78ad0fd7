# SPDX-License-Identifier: GPL-3.0-or-later
# Targets that keep the code's form:
#   format        rewrites every C++ file of the repository with clang-format (.clang-format)
#   check-format  fails when a file is not formatted, naming it
#   tidy          runs clang-tidy (.clang-tidy) over the logic libraries; any finding fails it
find_program(HALVORA_CLANG_FORMAT NAMES clang-format clang-format-14)
find_program(HALVORA_CLANG_TIDY NAMES clang-tidy clang-tidy-14)

if(HALVORA_CLANG_FORMAT)
  set(HALVORA_FORMAT_LIST "cd '${PROJECT_SOURCE_DIR}' && git ls-files -z '*.cpp' '*.h'")
  add_custom_target(format
    COMMAND sh -c "${HALVORA_FORMAT_LIST} | xargs -0 '${HALVORA_CLANG_FORMAT}' -i"
    COMMENT "Formatting the C++ files" VERBATIM)
  add_custom_target(check-format
    COMMAND sh -c "${HALVORA_FORMAT_LIST} | xargs -0 '${HALVORA_CLANG_FORMAT}' --dry-run --Werror"
    COMMENT "Checking the format of the C++ files" VERBATIM)
endif()

if(HALVORA_CLANG_TIDY)
  add_custom_target(tidy
    COMMAND ${PROJECT_SOURCE_DIR}/tools/tidy.sh ${CMAKE_BINARY_DIR}
    COMMENT "Running clang-tidy over the logic libraries" VERBATIM)
endif()
