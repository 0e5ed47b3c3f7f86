#!/usr/bin/env bash
# Installs what is needed, builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DAMBROLIN_SANITIZE=ON -DAMBROLIN_TESTS=ON -DAMBROLIN_BENCHMARKS=ON
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300
