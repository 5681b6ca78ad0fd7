# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DCLI=... -DWORK=... -DFIXTURES=... -P engines_cli_test.cmake
function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n--- got ---\n${actual}\n--- expected ---\n${expected}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
file(READ ${FIXTURES}/engines/counts.czc counts)
set(kestra "9,KESTRA,ENGINE\r\n")
file(WRITE ${WORK}/data/data.czc "${counts}${kestra}")
file(WRITE ${WORK}/data/datac.czc "${kestra}")
file(WRITE ${WORK}/zaz.ini "[Application]\r\napp=Halvora Enterprise\r\n")
file(READ ${WORK}/data/datac.czc customBefore)

execute_process(COMMAND ${CLI} --appdir ${WORK} engines RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect_equal("exit status" "${rc}" "0")
expect_equal("standard error" "${err}" "")
expect_equal("output" "${out}"
  "main all=18 engines=3 ffa=2 networks=2 network_total=15\ncustom all=1 engines=1 ffa=0 networks=0 network_total=0\n")
# The main table's KESTRA record is gone from the file; the custom table keeps its own.
file(READ ${WORK}/data/data.czc main)
expect_equal("data.czc" "${main}" "${counts}")
file(READ ${WORK}/data/datac.czc custom)
expect_equal("datac.czc" "${custom}" "${customBefore}")

# A title with "KES" keeps the record.
file(WRITE ${WORK}/data/data.czc "${counts}${kestra}")
file(WRITE ${WORK}/zaz.ini "[Application]\r\napp=KESTRA Pro\r\n")
execute_process(COMMAND ${CLI} --appdir ${WORK} engines RESULT_VARIABLE rc OUTPUT_VARIABLE out)
expect_equal("exit status with KES" "${rc}" "0")
expect_equal("output with KES" "${out}"
  "main all=19 engines=4 ffa=2 networks=2 network_total=15\ncustom all=1 engines=1 ffa=0 networks=0 network_total=0\n")

# A missing database file is an error naming it.
file(REMOVE ${WORK}/data/datac.czc)
execute_process(COMMAND ${CLI} --appdir ${WORK} engines RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect_equal("exit status without datac.czc" "${rc}" "1")
expect_equal("output without datac.czc" "${out}" "")
string(FIND "${err}" "${WORK}/data/datac.czc" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the error does not name the file: ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
