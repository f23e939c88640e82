# Sourced by run.sh and regress.sh: configures and builds every target with clang into $build
# and lists their names in $targets.
build=${ORB_FUZZ_BUILD:-build-fuzz}
cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= >/dev/null
cmake --build "$build" -j"${ORB_FUZZ_JOBS:-3}"
targets=$(sed -n 's/^ *orb_fuzz(\([A-Za-z0-9_]*\).*/\1/p' fuzz/*/CMakeLists.txt | sort)
