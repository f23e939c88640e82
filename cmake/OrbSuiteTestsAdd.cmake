# Run by CTest (through a test include file) before the tests: lists the cases of a test
# program and writes one CTest test per suite, run as --gtest_filter=Suite.*, into CTEST_FILE.
# A disabled case (or every case of a disabled suite) keeps a test of its own, marked DISABLED,
# as gtest_discover_tests would list it.
#
# Expects: ORB_EXE (the test program), ORB_WORKDIR, ORB_ENVIRONMENT (VAR=value;...),
# ORB_CTEST_FILE, ORB_TIMEOUT (seconds for the listing).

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

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(suite_has_live OFF)

macro(orb_suite_flush)
  if(suite AND suite_has_live)
    string(APPEND script
           "add_test([==[${suite}]==] \"${ORB_EXE}\" [==[--gtest_filter=${suite}.*]==])\n"
           "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${ORB_WORKDIR}\""
           " ENVIRONMENT [==[${ORB_ENVIRONMENT}]==])\n")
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
file(WRITE "${ORB_CTEST_FILE}" "${script}")
