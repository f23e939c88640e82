# The sanitizer build runs every fuzz target once over its corpus as a test, linked to this
# build's own libraries through fuzz/regress_main.cpp in place of libFuzzer (fuzz/README.md).
set(ORB_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
# The folders' CMakeLists.txt link the whole libraries of this build rather than recompiling
# the few sources the fuzz build takes from them.
set(ORB_FUZZ_IN_MAIN_BUILD ON)
# libFuzzer's input splitter is a header of clang's; a target that needs it is left out without it.
file(GLOB ORB_CLANG_INCLUDES /usr/lib/llvm-*/lib/clang/*/include)
find_path(ORB_FUZZED_DATA_PROVIDER fuzzer/FuzzedDataProvider.h PATHS ${ORB_CLANG_INCLUDES}
          NO_DEFAULT_PATH)
if(ORB_FUZZED_DATA_PROVIDER)
  # Alone: the rest of clang's folder would take the place of the compiler's own headers.
  configure_file(${ORB_FUZZED_DATA_PROVIDER}/fuzzer/FuzzedDataProvider.h
                 ${CMAKE_BINARY_DIR}/fuzz/include/fuzzer/FuzzedDataProvider.h COPYONLY)
endif()
# The stand-in for libFuzzer's main, compiled once for every target.
add_library(orb_fuzz_regress_main STATIC ${ORB_ROOT}/fuzz/regress_main.cpp)
set_target_properties(orb_fuzz_regress_main PROPERTIES AUTOMOC OFF)
function(orb_fuzz name source)
  file(READ ${source} text)
  if(text MATCHES "FuzzedDataProvider")
    if(NOT ORB_FUZZED_DATA_PROVIDER)
      message(STATUS "${name}: fuzzer/FuzzedDataProvider.h (clang) ausente, corpo não verificado")
      return()
    endif()
    set(provider ${CMAKE_BINARY_DIR}/fuzz/include)
  endif()
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${ORB_ROOT})
  if(provider)
    target_include_directories(${name} SYSTEM PRIVATE ${provider})
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN} orb_fuzz_regress_main)
  # Each target is one small file, most of its compile Qt's headers: the libraries' set.
  orb_pch_host(orb_pch_lib lib)
  orb_pch_reuse(${name} orb_pch_lib)
  target_link_libraries(${name} PRIVATE Qt6::Widgets)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/fuzz)
  if(EXISTS ${ORB_ROOT}/fuzz/corpus/${name})
    add_test(NAME fuzz/${name} COMMAND ${name} ${ORB_ROOT}/fuzz/corpus/${name})
    # libFuzzer's limits in the regression run (-rss_limit_mb, -malloc_limit_mb).
    set_tests_properties(fuzz/${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:hard_rss_limit_mb=1536:max_allocation_size_mb=1024")
  endif()
endfunction()
include(${ORB_ROOT}/fuzz/each.cmake)
foreach(dir dbfengine platform_dbe platform_report uikit zip core maintenance govfiles)
  add_subdirectory(${ORB_ROOT}/fuzz/${dir} fuzz/${dir})
endforeach()
