# Helpers shared by every folder of the project.

# orb_library(<name> [DEPS <targets...>])
# A static library of every .cpp (and internal .h) in the calling folder and below.
# The repository root is on the include path, so headers are included as "folder/file.h".
function(orb_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# orb_tests(<name> LIBS <targets...> [QT])
# One test program of every *_test.cpp in the calling folder, run under CTest.
# With QT the program starts a headless QApplication before the tests.
function(orb_tests name)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE orb_test_main_qt)
  else()
    target_link_libraries(${name} PRIVATE orb_test_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    ORB_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORB_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# orb_bench(<name> SOURCES <files...> LIBS <targets...>)
function(orb_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
