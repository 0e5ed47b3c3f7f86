#!/usr/bin/env bash
# Builds one fuzz target as a libFuzzer program (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs it on its corpus for SECONDS.
#
#   tools/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#
# TARGET is the name of fuzz/fuzz_TARGET.cpp (see fuzz/CMakeLists.txt for the list).
# The committed seeds in fuzz/corpus/TARGET are only read; what the fuzzer finds goes to
# build/fuzz/corpus/TARGET, and an input that fails is written to build/fuzz/artifacts/TARGET/.
# Replay one with: build/fuzz/fuzz/fuzz_TARGET build/fuzz/artifacts/TARGET/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# < 1)); then
  echo "usage: tools/fuzz.sh TARGET [SECONDS] [libFuzzer options...]" >&2
  echo "targets: $(cd fuzz && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target=${1#fuzz_}
seconds=${2:-60}
shift $(($# >= 2 ? 2 : 1))
if [[ ! -f fuzz/fuzz_$target.cpp ]]; then
  echo "no fuzz target fuzz/fuzz_$target.cpp" >&2
  exit 2
fi

bash tools/install-deps.sh fuzz
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DAMBROLIN_FUZZ=ON -DAMBROLIN_TESTS=ON \
  -DAMBROLIN_BENCHMARKS=OFF >/dev/null
cmake --build build/fuzz -j "${JOBS:-$(nproc)}" --target "fuzz_$target"

work=build/fuzz/corpus/$target
artifacts=build/fuzz/artifacts/$target
mkdir -p "$work" "$artifacts"
options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/")
if [[ -f fuzz/$target.dict ]]; then
  options+=(-dict="fuzz/$target.dict")
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
exec "build/fuzz/fuzz/fuzz_$target" "${options[@]}" "$@" "$work" "fuzz/corpus/$target"
