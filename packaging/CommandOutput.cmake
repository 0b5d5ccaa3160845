# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=... -DARGUMENTS="a;b" -DOUTPUT=file -P CommandOutput.cmake
# Writes what PROGRAM ARGUMENTS prints into OUTPUT, replacing it only when the program succeeds.
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} OUTPUT_FILE ${OUTPUT}.new RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.new)
  message(FATAL_ERROR "'${PROGRAM} ${ARGUMENTS}' failed (${status})")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
