# Helpers shared by every folder of the project.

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
endfunction()

# Qt's headers dominate compile time: targets that see them share one precompiled set.
function(orb_precompile target)
  get_target_property(deps ${target} LINK_LIBRARIES)
  if(NOT deps MATCHES "Qt6::|platform_|uikit|dbfengine|reporting")
    return()
  endif()
  set(headers <QString> <QVariant> <QList> <QByteArray> <QDateTime> <string> <vector> <memory>
      <functional>)
  if(deps MATCHES "Qt6::Widgets|platform_ui|uikit|reporting")
    list(APPEND headers <QWidget>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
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
  if(ARG_QT OR ARG_LIBS MATCHES "platform_|uikit|dbfengine|reporting")
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QString> <QVariant> <QByteArray>
      <QDateTime> <string> <vector> <memory> <functional>)
  else()
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <string> <vector> <memory>)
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
