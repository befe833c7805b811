# run(COMMAND ARGS...) for the scripts that tests/CMakeLists.txt runs: runs the command and stops
# the script with it and its exit code when it fails.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "failed (${rc}): ${command}")
  endif()
endfunction()
