# Runs COMMAND with the list ARGS; fails on a non-zero exit or on any output,
# since the validators report warnings without failing.
execute_process(COMMAND ${COMMAND} ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "${COMMAND} exited with ${result}:\n${out}")
endif()
