# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DSRC=dir -DDST=dir -P StageFiles.cmake: copies every file of SRC into DST when the target is
# missing or older than the source.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f IN LISTS files)
  set(from ${SRC}/${f})
  set(to ${DST}/${f})
  if(NOT EXISTS ${to} OR (${from} IS_NEWER_THAN ${to} AND NOT ${to} IS_NEWER_THAN ${from}))
    get_filename_component(dir ${to} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${from} ${to})
  endif()
endforeach()
# Folders that must exist even when empty.
file(MAKE_DIRECTORY ${DST}/data/domains/projects)
