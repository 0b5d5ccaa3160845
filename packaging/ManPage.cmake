# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DHELP2MAN=... -DGZIP=... -DPROGRAM=vxcalc -DNAME="what it is" -DVERSION=x -DINCLUDE=vxcalc.h2m
#       -DOUTPUT=vxcalc.1 -P ManPage.cmake
# Writes OUTPUT (the page) and OUTPUT.gz (what is installed, compressed as Debian wants).

# A program that cannot tell its version yet gets the build's.
execute_process(COMMAND ${PROGRAM} --version RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
set(version_option)
if(NOT status EQUAL 0)
  set(version_option --version-string=${VERSION})
endif()

# The same page on every machine: plain C text, and the date of the build's sources when
# SOURCE_DATE_EPOCH gives one (help2man reads it).
set(ENV{LC_ALL} C.UTF-8)
execute_process(
  COMMAND ${HELP2MAN} --no-info "--name=${NAME}" --section=1
    --include=${INCLUDE} ${version_option} --output=${OUTPUT}.new ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not make the man page from '${PROGRAM} --help'")
endif()
file(RENAME ${OUTPUT}.new ${OUTPUT})
execute_process(COMMAND ${GZIP} -9 -n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUTPUT}")
endif()
