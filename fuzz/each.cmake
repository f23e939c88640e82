# One target for each stem of the folder's sources (stem.cpp), named prefix + stem, linking lib;
# orb_fuzz is the including build's own (fuzz/CMakeLists.txt, fuzz/regress.cmake).
function(orb_fuzz_each lib prefix)
  foreach(stem ${ARGN})
    orb_fuzz(${prefix}${stem} ${stem}.cpp ${lib})
  endforeach()
endfunction()
