# Run by CTest (through a test include file) before the tests: lists the cases of a test
# program and writes one CTest test per suite, run as --gtest_filter=Suite.*, into CTEST_FILE.
# A disabled case (or every case of a disabled suite) keeps a test of its own, marked DISABLED,
# as gtest_discover_tests would list it.
#
# With ORB_GROUP_SECONDS above 0, the suites that ORB_COSTS (CTest's cost data of an earlier run,
# one line per suite) gives less than that many seconds share a process, in listing order, up to
# that many seconds a process: one test named Suite1+Suite2+..., run as
# --gtest_filter=Suite1.*:Suite2.*:... A suite the costs do not know, or one as long, runs alone.
#
# Expects: ORB_EXE (the test program), ORB_WORKDIR, ORB_ENVIRONMENT (VAR=value;...),
# ORB_CTEST_FILE, ORB_TIMEOUT (seconds for the listing), ORB_COSTS, ORB_GROUP_SECONDS.

execute_process(COMMAND "${ORB_EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${ORB_WORKDIR}"
                TIMEOUT ${ORB_TIMEOUT}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  # A program that cannot list its cases is one failing test, not a silent empty set.
  get_filename_component(exe_name "${ORB_EXE}" NAME)
  file(WRITE "${ORB_CTEST_FILE}"
       "add_test([==[${exe_name}_LISTING_FAILED]==] \"${ORB_EXE}\" --gtest_list_tests)\n")
  message(WARNING "${ORB_EXE} --gtest_list_tests: ${result}\n${errors}")
  return()
endif()

# Seconds as whole milliseconds: CMake's arithmetic has no fractions.
function(orb_milliseconds text out)
  if(NOT text MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 fraction)
  math(EXPR ms "${CMAKE_MATCH_1} * 1000 + 1${fraction} - 1000")
  set(${out} ${ms} PARENT_SCOPE)
endfunction()

set(group_limit 0)
if(ORB_GROUP_SECONDS GREATER 0 AND EXISTS "${ORB_COSTS}")
  math(EXPR group_limit "${ORB_GROUP_SECONDS} * 1000")
  file(STRINGS "${ORB_COSTS}" cost_lines)
  foreach(cost_line IN LISTS cost_lines)
    if(cost_line STREQUAL "---")  # the failed tests' names follow
      break()
    endif()
    if(cost_line MATCHES "^([^ ]+) [0-9]+ ([0-9.]+)$")
      orb_milliseconds("${CMAKE_MATCH_2}" ms)
      set("cost_${CMAKE_MATCH_1}" ${ms})
    endif()
  endforeach()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(suite_has_live OFF)
set(group "")
set(group_ms 0)

macro(orb_suite_test name filter)
  string(APPEND script
         "add_test([==[${name}]==] \"${ORB_EXE}\" [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${ORB_WORKDIR}\""
         " ENVIRONMENT [==[${ORB_ENVIRONMENT}]==])\n")
endmacro()

macro(orb_group_flush)
  if(group)
    list(JOIN group "+" group_name)
    list(TRANSFORM group APPEND ".*")
    list(JOIN group ":" group_filter)
    orb_suite_test("${group_name}" "${group_filter}")
  endif()
  set(group "")
  set(group_ms 0)
endmacro()

macro(orb_suite_flush)
  if(suite AND suite_has_live)
    set(ms -1)
    if(DEFINED "cost_${suite}")
      set(ms ${cost_${suite}})
    endif()
    if(ms LESS 0 OR NOT ms LESS group_limit)
      orb_suite_test("${suite}" "${suite}.*")
    else()
      math(EXPR sum "${group_ms} + ${ms}")
      if(sum GREATER group_limit)
        orb_group_flush()
        set(sum ${ms})
      endif()
      list(APPEND group "${suite}")
      set(group_ms ${sum})
    endif()
  endif()
endmacro()

foreach(line IN LISTS lines)
  # "Suite.  # TypeParam = ..." / "  Case  # GetParam() = ...": the comments are not names
  string(REGEX REPLACE "  #.*" "" line "${line}")
  if(line STREQUAL "" OR line MATCHES "^Running main")
    continue()
  endif()
  if(NOT line MATCHES "^ ")
    orb_suite_flush()
    string(REGEX REPLACE "\\.$" "" suite "${line}")
    set(suite_has_live OFF)
    continue()
  endif()
  string(STRIP "${line}" case)
  if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
    string(REGEX REPLACE "^DISABLED_" "" shown_suite "${suite}")
    string(REGEX REPLACE "^DISABLED_" "" shown_case "${case}")
    set(name "${shown_suite}.${shown_case}")
    string(APPEND script
           "add_test([==[${name}]==] \"${ORB_EXE}\" [==[--gtest_filter=${suite}.${case}]==]"
           " --gtest_also_run_disabled_tests)\n"
           "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
  else()
    set(suite_has_live ON)
  endif()
endforeach()
orb_suite_flush()
orb_group_flush()
file(WRITE "${ORB_CTEST_FILE}" "${script}")
