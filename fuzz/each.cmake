# One target for each stem of the folder's sources (stem.cpp), named prefix + stem, linking lib;
# orb_fuzz is the including build's own (fuzz/CMakeLists.txt, fuzz/regress.cmake).
function(orb_fuzz_each lib prefix)
  foreach(stem ${ARGN})
    orb_fuzz(${prefix}${stem} ${stem}.cpp ${lib})
  endforeach()
endfunction()

# The library a folder's targets link, put in out: the main build's whole lib, or in the fuzz
# build a static part of the few sources they reach (SOURCES, from the root) over LINKS.
function(orb_fuzz_part out lib part)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  if(ORB_FUZZ_IN_MAIN_BUILD)
    set(${out} ${lib} PARENT_SCOPE)
    return()
  endif()
  list(TRANSFORM ARG_SOURCES PREPEND ${ORB_ROOT}/)
  add_library(${part} STATIC ${ARG_SOURCES})
  target_include_directories(${part} PUBLIC ${ORB_ROOT})
  target_link_libraries(${part} PUBLIC ${ARG_LINKS})
  set(${out} ${part} PARENT_SCOPE)
endfunction()
