# The run the profile is made from (cmake -P, from cmake/Pgo.cmake): the instrumented
# journal_bench makes a tree, posts to it as the entry form does and reprocesses it.
# BENCH: that program; PROFILE: the profile's folder; WORK: a folder it may empty.
foreach(var BENCH PROFILE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PgoTrain.cmake: ${var} is not set")
  endif()
endforeach()

# Counts of an earlier program would be merged into this one's.
file(REMOVE_RECURSE ${PROFILE} ${WORK})
file(MAKE_DIRECTORY ${WORK})

foreach(step "make 2000" "post 400" "reprocess")
  separate_arguments(args UNIX_COMMAND "${step}")
  list(INSERT args 1 ${WORK}/arvore)
  message(STATUS "Perfil de otimização: journal_bench ${step}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${BENCH} ${args}
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "journal_bench ${step} failed (${rc}); the profile was not made:\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

file(GLOB counts ${PROFILE}/*.gcda)
if(NOT counts)
  message(FATAL_ERROR "journal_bench ran but left no profile in ${PROFILE}")
endif()
