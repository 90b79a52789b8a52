# README.TXT for collectors: the UTF-8 source in code page 437 with CR LF
# line ends, as a DOS editor shows it. iconv refuses a character that code
# page 437 lacks, and so does this step.
#   cmake -DSOURCE=<README.txt> -DTARGET=<README.TXT> -P readme.cmake
execute_process(COMMAND iconv -f UTF-8 -t CP437 ${SOURCE}
                OUTPUT_VARIABLE text RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "README: ${SOURCE} does not fit code page 437")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TARGET}.new "${text}")
file(RENAME ${TARGET}.new ${TARGET})
