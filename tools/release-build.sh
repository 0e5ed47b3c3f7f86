# Sourced by the measurement scripts, from the project folder.
# build_release DIR TARGET...: builds the targets in the release build DIR, first configuring
# it (tests and benchmarks off) and installing what is needed when it is not there yet.
build_release() {
  local build=$1
  shift
  if [[ ! -f "$build/CMakeCache.txt" ]]; then
    bash tools/install-deps.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAMBROLIN_TESTS=OFF \
      -DAMBROLIN_BENCHMARKS=OFF >/dev/null
  fi
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "$@"
}
