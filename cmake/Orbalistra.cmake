# Helpers shared by every folder of the project.

# Unity builds: each target compiles its .cpp files in batches, so the headers every file includes
# are parsed once per batch rather than once per file. Clean builds get much cheaper; an edit
# recompiles its whole batch. The presets turn it on; a plain configure leaves it off.
option(ORB_UNITY "Compile each target's sources in unity batches" OFF)
set(ORB_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")

function(orb_unity target)
  if(ORB_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${ORB_UNITY_BATCH})
    # GCC takes every .cpp of a batch for a header and warns of its file-local types used by
    # its own classes; each file is still compiled once, so no definition is ever duplicated.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# orb_library(<name> [DEPS <targets...>])
# A static library of every .cpp (and internal .h) in the calling folder and below.
# The repository root is on the include path, so headers are included as "folder/file.h".
function(orb_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # a sub-folder that is a library of its own
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  orb_precompile(${name})
  orb_unity(${name})
endfunction()

# Qt's headers dominate compile time: targets that see them share one precompiled set. A set
# weighs some 150 MB, so it is built once per kind in a host target and reused by the others.
# GCC takes a set only where the Qt module macros match those it was made with, so every target
# that reuses one is given all of them.
set(ORB_PCH_QT_DEFINES QT_CORE_LIB QT_GUI_LIB QT_WIDGETS_LIB QT_PRINTSUPPORT_LIB QT_OPENGL_LIB
    QT_OPENGLWIDGETS_LIB QT_CHARTS_LIB QT_TESTLIB_LIB)

# The test programs' own code is compiled unoptimised in every build: at -O3 it took half of a
# clean Release build, and what the Release pass proves is the libraries at the build type's
# flags, which keep them. The test precompiled headers are made with the same flag.
set(ORB_TEST_CODE_OPT $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O0>)

function(orb_pch_reuse target host)
  target_precompile_headers(${target} REUSE_FROM ${host})
  if(NOT host STREQUAL "orb_pch_tests")
    target_compile_definitions(${target} PRIVATE ${ORB_PCH_QT_DEFINES})
  endif()
endfunction()

function(orb_pch_host host kind)
  if(TARGET ${host})
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/orb_pch/${host}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "int main() { return 0; }\n")
  if(kind STREQUAL "lib")
    add_library(${host} STATIC ${src})
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
    target_compile_definitions(${host} PRIVATE ${ORB_PCH_QT_DEFINES})
    target_precompile_headers(${host} PRIVATE <QString> <QVariant> <QList> <QByteArray> <QDateTime>
      <QWidget> <string> <vector> <memory> <functional>)
  else()
    add_executable(${host} EXCLUDE_FROM_ALL ${src})
    target_link_libraries(${host} PRIVATE GTest::gtest)
    target_compile_options(${host} PRIVATE ${ORB_TEST_CODE_OPT})
    if(kind STREQUAL "tests_qt")
      target_link_libraries(${host} PRIVATE Qt6::Core)
      target_compile_definitions(${host} PRIVATE ${ORB_PCH_QT_DEFINES})
      target_precompile_headers(${host} PRIVATE <gtest/gtest.h> <QString> <QVariant> <QByteArray>
        <QDateTime> <string> <vector> <memory> <functional>)
    else()
      target_precompile_headers(${host} PRIVATE <gtest/gtest.h> <string> <vector> <memory>)
    endif()
  endif()
endfunction()

function(orb_precompile target)
  get_target_property(deps ${target} LINK_LIBRARIES)
  if(NOT deps MATCHES "Qt6::|platform_|uikit|dbfengine|reporting")
    return()
  endif()
  orb_pch_host(orb_pch_lib lib)
  orb_pch_reuse(${target} orb_pch_lib)
endfunction()

# orb_tests(<name> LIBS <targets...> [QT] [WHOLE])
# One test program of every *_test.cpp in the calling folder, run under CTest.
# With QT the program starts a headless QApplication before the tests. With WHOLE the program is
# one CTest test, for tests that are steps sharing one run's state.
function(orb_tests name)
  cmake_parse_arguments(ARG "QT;WHOLE" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${ORB_TEST_CODE_OPT})
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE orb_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE orb_test_main)
  endif()
  if(ARG_QT OR ARG_LIBS MATCHES "platform_|uikit|dbfengine|reporting")
    orb_pch_host(orb_pch_tests_qt tests_qt)
    orb_pch_reuse(${name} orb_pch_tests_qt)
  else()
    orb_pch_host(orb_pch_tests tests)
    orb_pch_reuse(${name} orb_pch_tests)
  endif()
  target_compile_definitions(${name} PRIVATE
    ORB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORB_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  orb_unity(${name})
  if(ARG_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  elseif(ORB_TESTS_BY_SUITE)
    orb_suite_tests(${name} "QT_QPA_PLATFORM=offscreen;ORB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# One CTest test per gtest suite rather than per case. Each test is a process, and a process of
# the sanitizer build costs about a second before its first case (loading, registering its
# globals, the leak check at exit): a suite's cases share it. The cases are listed when CTest
# starts, as gtest_discover_tests does in PRE_TEST mode; a case is run alone with
# `<program> --gtest_filter=Suite.Case`.
# The short suites of a program share a process too, up to ORB_SUITE_GROUP_SECONDS a process by
# the suites' times in scripts/ctest-costs-<preset>.txt (0: every suite alone, as when
# measuring the suites for that file). Such a test is named Suite1+Suite2+...; gtest names the
# suite of every case that fails, and a suite still runs alone with its filter.
option(ORB_TESTS_BY_SUITE "Register one CTest test per gtest suite" OFF)
set(ORB_SUITE_GROUP_SECONDS 8 CACHE STRING
    "Short suites share a process up to this many seconds (0: each suite alone)")
set(ORB_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OrbSuiteTestsAdd.cmake)
if(ORB_SANITIZE)
  set(ORB_SUITE_COSTS ${PROJECT_SOURCE_DIR}/scripts/ctest-costs-asan.txt)
else()
  set(ORB_SUITE_COSTS ${PROJECT_SOURCE_DIR}/scripts/ctest-costs-release.txt)
endif()

function(orb_suite_tests target environment)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(tests_file "${base}_tests.cmake")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"if(EXISTS \"$<TARGET_FILE:${target}>\")
  if(NOT EXISTS \"${tests_file}\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"${tests_file}\" IS_NEWER_THAN \"${ORB_SUITE_TESTS_SCRIPT}\" OR
     (EXISTS \"${ORB_SUITE_COSTS}\" AND NOT \"${tests_file}\" IS_NEWER_THAN \"${ORB_SUITE_COSTS}\"))
    set(ORB_EXE \"$<TARGET_FILE:${target}>\")
    set(ORB_WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
    set(ORB_ENVIRONMENT \"${environment}\")
    set(ORB_CTEST_FILE \"${tests_file}\")
    set(ORB_TIMEOUT 120)
    set(ORB_COSTS \"${ORB_SUITE_COSTS}\")
    set(ORB_GROUP_SECONDS ${ORB_SUITE_GROUP_SECONDS})
    include(\"${ORB_SUITE_TESTS_SCRIPT}\")
  endif()
  include(\"${tests_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# orb_bench(<name> [CATALOGUE] SOURCES <files...> LIBS <targets...>)
# A benchmark program, built into build/bench. CATALOGUE: it opens data trees, so it reads the
# catalogue files and shipped tables the build puts beside the program, and installs the
# recovery the program installs (app/recuperacao_programa.h).
# CI builds the benchmarks only to prove they still build: with ORB_BENCH_CHECK_ONLY their own
# code is compiled unoptimised (the libraries keep the build type's flags) and the programs go to
# build/bench-check, so that no figure is ever taken from them.
option(ORB_BENCH_CHECK_ONLY "Build the benchmarks unoptimised, only to check they build" OFF)
set(ORB_BENCH_OPT $<$<BOOL:${ORB_BENCH_CHECK_ONLY}>:-O0>)
if(ORB_BENCH_CHECK_ONLY)
  set(ORB_BENCH_DIR ${CMAKE_BINARY_DIR}/bench-check)
else()
  set(ORB_BENCH_DIR ${CMAKE_BINARY_DIR}/bench)
endif()

# The data tree code of journal_bench (bench/journal), which other benches and the program's
# wiring tests share: compiled once, not once in each program.
function(orb_bench_tree_library)
  if(TARGET orb_bench_arvore)
    return()
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/bench/journal)
  add_library(orb_bench_arvore STATIC ${dir}/arvore.cpp ${dir}/dados.cpp ${dir}/comandos.cpp
              ${dir}/conferencia.cpp)
  target_include_directories(orb_bench_arvore PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(orb_bench_arvore PUBLIC orbalistra_recuperacao janelas journal core
                        platform_ui Qt6::Widgets)
  target_compile_definitions(orb_bench_arvore PRIVATE ORB_CATALOGUE_DIR="${ORB_CATALOGUE_DIR}")
  target_compile_options(orb_bench_arvore PRIVATE ${ORB_BENCH_OPT})
  # No precompiled headers, as the benches: the set is made at the build type's flags.
  set_target_properties(orb_bench_arvore PROPERTIES AUTOMOC OFF)
  orb_unity(orb_bench_arvore)
endfunction()

function(orb_bench name)
  cmake_parse_arguments(ARG "CATALOGUE" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_options(${name} PRIVATE ${ORB_BENCH_OPT})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORB_BENCH_DIR})
  orb_unity(${name})
  if(ARG_CATALOGUE)
    target_compile_definitions(${name} PRIVATE ORB_CATALOGUE_DIR="${ORB_CATALOGUE_DIR}")
    target_link_libraries(${name} PRIVATE orbalistra_recuperacao)
    foreach(dep catalogue_files shipped_tables)
      if(TARGET ${dep})
        add_dependencies(${name} ${dep})
      endif()
    endforeach()
  endif()
endfunction()

# orb_app_tests(<library>)
# The tests of an application folder, once the folder has tests and its library exists. Tests
# that open catalogue tables read the catalogue files the build ships beside the program.
function(orb_app_tests lib)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT srcs OR NOT TARGET ${lib})
    return()
  endif()
  orb_tests(${lib}_tests LIBS ${lib} QT)
  if(TARGET catalogue_files)
    add_dependencies(${lib}_tests catalogue_files)
    target_compile_definitions(${lib}_tests PRIVATE ORB_CATALOGUE_DIR="${ORB_CATALOGUE_DIR}")
  endif()
endfunction()

# CMAKE_AUTOMOC gives every target a moc step and a mocs_compilation.cpp, compiled with the
# target's flags and precompiled headers even when empty: 40 to 45 s of processor time over
# CI's two builds. A target keeps it only where one of its sources or their headers declares a
# moc macro.
function(orb_automoc_where_needed dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(automoc ${target} AUTOMOC)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY" OR NOT automoc)
      continue()
    endif()
    get_target_property(srcs ${target} SOURCES)
    get_target_property(src_dir ${target} SOURCE_DIR)
    set(needed OFF)
    foreach(src IN LISTS srcs)
      if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|cxx|cc|h|hpp)$")
        continue()
      endif()
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${src_dir})
      # AUTOMOC also reads the header beside each source.
      string(REGEX REPLACE "\\.[^.]*$" "" stem ${src})
      foreach(file ${src} ${stem}.h ${stem}.hpp)
        if(EXISTS ${file})
          file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
          if(hits)
            set(needed ON)
            break()
          endif()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orb_automoc_where_needed(${sub})
  endforeach()
endfunction()
