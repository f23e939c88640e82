# Optimisation from a profile (GCC). A post's processor time goes mostly to missed instruction
# fetches and branches spread over the table, index and log layers: laid out by what a run of
# posts really executes, the program runs the same posts on about a tenth less processor time.
#
# ORB_PGO: a first build, instrumented, of journal_bench alone (in pgo/ of the build folder)
# makes a tree, posts to it and reprocesses it; every target of this build then waits for that
# profile and is compiled from it. Code the run never reached is optimised as without a profile.
# The profile is made once per build folder (its clean target removes it): code changed since is
# compiled from what still matches it.
# ORB_PGO_GENERATE: that first build's own switch.
option(ORB_PGO "Optimise from a profile of journal_bench's posting (GCC)" OFF)
option(ORB_PGO_GENERATE "Instrumented build that makes the profile (set by ORB_PGO)" OFF)
set(ORB_PGO_DIR "" CACHE PATH "Folder of the profile (set by ORB_PGO)")

if(ORB_PGO AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "ORB_PGO: only for GCC; this build goes without a profile")
  set(ORB_PGO OFF)
endif()
if(ORB_PGO AND ORB_SANITIZE)
  message(STATUS "ORB_PGO: not with the sanitizers; this build goes without a profile")
  set(ORB_PGO OFF)
endif()

# Object names in the profile are kept relative to each build's own folder: the instrumented
# build's and this one's then name the same objects alike.
if(ORB_PGO_GENERATE)
  add_compile_options(-fprofile-generate=${ORB_PGO_DIR} -fprofile-update=prefer-atomic
                      -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  add_link_options(-fprofile-generate=${ORB_PGO_DIR})
elseif(ORB_PGO)
  set(orb_pgo_prefix ${CMAKE_BINARY_DIR}/pgo)
  set(ORB_PGO_DIR ${orb_pgo_prefix}/profile CACHE PATH "Folder of the profile (set by ORB_PGO)"
      FORCE)
  add_compile_options(-fprofile-use=${ORB_PGO_DIR} -fprofile-partial-training
                      -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -Wno-missing-profile -Wno-coverage-mismatch)
  include(ExternalProject)
  set(orb_pgo_args
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DORB_UNITY=${ORB_UNITY}
      -DORB_PGO=OFF
      -DORB_PGO_GENERATE=ON
      -DORB_PGO_DIR=${ORB_PGO_DIR}
      -DORB_BUILD_TESTS=OFF
      -DORB_BUILD_BENCH=ON
      -DORB_BENCH_CHECK_ONLY=OFF)
  ExternalProject_Add(orb_pgo_profile
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    PREFIX ${orb_pgo_prefix}
    BINARY_DIR ${orb_pgo_prefix}/build
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS ${orb_pgo_args}
    CMAKE_CACHE_ARGS "-DCMAKE_PREFIX_PATH:STRING=${CMAKE_PREFIX_PATH}"
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target journal_bench
    INSTALL_COMMAND ${CMAKE_COMMAND} -DBENCH=<BINARY_DIR>/bench/journal_bench
                    -DPROFILE=${ORB_PGO_DIR} -DWORK=${orb_pgo_prefix}/treino
                    -P ${PROJECT_SOURCE_DIR}/cmake/PgoTrain.cmake
    USES_TERMINAL_BUILD ON
    USES_TERMINAL_INSTALL ON)
  set_property(DIRECTORY APPEND PROPERTY ADDITIONAL_CLEAN_FILES ${orb_pgo_prefix})
endif()

# Every compiled target under dir waits for the profile.
function(orb_pgo_order_targets dir)
  if(NOT ORB_PGO OR ORB_PGO_GENERATE)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      add_dependencies(${target} orb_pgo_profile)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orb_pgo_order_targets(${sub})
  endforeach()
endfunction()
