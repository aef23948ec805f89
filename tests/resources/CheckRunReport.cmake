# The run's closing reports from a fixed ctest report: the failed tests with
# their output's last lines, the skipped ones with their reasons.
# -DSOURCE=<tree root> -DREPORT=<folder with ctest-junit.xml and the *.expected>
foreach(script IN ITEMS failure-tails skip-reasons)
  execute_process(COMMAND bash ${SOURCE}/tests/support/${script}.sh ${REPORT}/ctest-junit.xml 3
                  OUTPUT_VARIABLE got RESULT_VARIABLE status)
  file(READ ${REPORT}/${script}.expected expected)
  if(NOT status EQUAL 0 OR NOT got STREQUAL expected)
    message(SEND_ERROR "${script}.sh (exit ${status}) printed:\n${got}\nexpected:\n${expected}")
  endif()
endforeach()
