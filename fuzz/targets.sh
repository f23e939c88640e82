# Sourced by run.sh and regress.sh: configures and builds every target with clang into $build
# and lists their names in $targets.
build=${ORB_FUZZ_BUILD:-build-fuzz}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build" -j"${ORB_FUZZ_JOBS:-3}"
# What the build made, not what one spelling of the CMake files names: a folder may declare its
# targets through orb_fuzz_each.
targets=$(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_]*_fuzz\): CXX_EXECUTABLE_LINKER.*/\1/p' | sort)
